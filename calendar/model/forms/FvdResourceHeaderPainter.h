// The header rows of a calendar column: each row filled and framed, its
// captions in cells (shaded or with the row's gradient) divided by a sunken
// line, text and image placed by the row's text position.
#pragma once

class QPainter;
class TvdImageList;
class TvdResourceHeader;
class TvdResourceHeaders;

void DrawHeader(TvdResourceHeader& header, QPainter& painter, const TvdImageList* images = nullptr);
// Every header, then the family's frame around the header area.
void DrawHeaders(TvdResourceHeaders& headers, QPainter& painter, const TvdImageList* images = nullptr);
