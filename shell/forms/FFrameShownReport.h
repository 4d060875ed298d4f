// For the start benchmark only: with SORLA_BENCH_FRAME_SHOWN set, the program
// reports when the frame first paints whether the HTML engine has started,
// and ends at once without its saves.
#pragma once

class QWidget;

void ReportWhenFrameShown(QWidget& frame, bool (*pageShown)(QWidget& frame));
