# xxHash (Debian: libxxhash-dev) in its header-only form, for the part files'
# checksums of the command line: the same header serves every build. A cross
# build gets a folder holding only xxhash.h, as for the other header-only
# libraries (cmake/header_only_dependencies.cmake).
if(CMAKE_CROSSCOMPILING)
  set(_xxhash_header ${TARVELIN_HOST_INCLUDE_DIR}/xxhash.h)
else()
  find_path(TARVELIN_XXHASH_INCLUDE_DIR xxhash.h REQUIRED)
  set(_xxhash_header ${TARVELIN_XXHASH_INCLUDE_DIR}/xxhash.h)
endif()
if(NOT EXISTS ${_xxhash_header})
  message(FATAL_ERROR "xxHash: ${_xxhash_header} not found (Debian: libxxhash-dev)")
endif()
set(_xxhash_staged ${CMAKE_BINARY_DIR}/xxhash_include)
file(MAKE_DIRECTORY ${_xxhash_staged})
if(NOT EXISTS ${_xxhash_staged}/xxhash.h)
  file(CREATE_LINK ${_xxhash_header} ${_xxhash_staged}/xxhash.h SYMBOLIC)
endif()
add_library(tarvelin_xxhash INTERFACE)
target_include_directories(tarvelin_xxhash SYSTEM INTERFACE ${_xxhash_staged})
