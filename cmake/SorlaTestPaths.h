// Where a test or bench binary finds the sources and its data. The values
// come from a source file the build writes for each binary (see Sorla.cmake).
#pragma once
#include <QString>

namespace SorlaTestPaths {
QString SourceDir();
QString TestData();
QString Program();
} // namespace SorlaTestPaths

#define SORLA_SOURCE_DIR (::SorlaTestPaths::SourceDir())
#define SORLA_TEST_DATA (::SorlaTestPaths::TestData())
#define SORLA_PROGRAM (::SorlaTestPaths::Program())
