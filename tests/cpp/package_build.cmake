# What every CMake build of the package's C++ needs, outside R CMD INSTALL:
# C++17, the package's sources, R's home, headers and library, and SQLite.
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)

get_filename_component(QUORVANE_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
file(GLOB_RECURSE QUORVANE_SOURCES CONFIGURE_DEPENDS "${QUORVANE_ROOT}/src/*.cpp")

execute_process(COMMAND R RHOME OUTPUT_VARIABLE R_HOME OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND R CMD config --cppflags OUTPUT_VARIABLE R_CPPFLAGS OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "^-I" "" R_INCLUDE_DIR "${R_CPPFLAGS}")
find_library(R_LIBRARY R HINTS "${R_HOME}/lib" REQUIRED)
# cli's C API header, which R CMD INSTALL finds through LinkingTo.
execute_process(COMMAND Rscript -e "cat(system.file('include', package = 'cli'))"
                OUTPUT_VARIABLE CLI_INCLUDE_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT CLI_INCLUDE_DIR)
  message(FATAL_ERROR "the R package cli is not installed (scripts/setup installs it)")
endif()

find_package(SQLite3 REQUIRED)
