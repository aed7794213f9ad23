# CLI11 and nlohmann-json, both header-only: the same headers serve every
# target. A native build finds them through their CMake packages. A cross
# build cannot use those packages as they stand, since they add the build
# machine's whole include folder, whose C library headers would hide the
# target's; it gets a folder of its own holding only these two libraries'
# headers (TARVELIN_HOST_INCLUDE_DIR, Debian's /usr/include by default).
if(NOT CMAKE_CROSSCOMPILING)
  find_package(CLI11 CONFIG REQUIRED)
  find_package(nlohmann_json REQUIRED)
  return()
endif()

set(TARVELIN_HOST_INCLUDE_DIR /usr/include
    CACHE PATH "Build machine's include folder holding CLI/ and nlohmann/")
set(_staged ${CMAKE_BINARY_DIR}/header_only_dependencies)
file(MAKE_DIRECTORY ${_staged})
foreach(_name CLI11:CLI/CLI.hpp nlohmann_json:nlohmann/json.hpp)
  string(REPLACE ":" ";" _pair ${_name})
  list(GET _pair 0 _package)
  list(GET _pair 1 _header)
  get_filename_component(_folder ${_header} DIRECTORY)
  if(NOT EXISTS ${TARVELIN_HOST_INCLUDE_DIR}/${_header})
    message(FATAL_ERROR "${_package}: ${TARVELIN_HOST_INCLUDE_DIR}/${_header} not found "
                        "(Debian: libcli11-dev, nlohmann-json3-dev)")
  endif()
  if(NOT EXISTS ${_staged}/${_folder})
    file(CREATE_LINK ${TARVELIN_HOST_INCLUDE_DIR}/${_folder} ${_staged}/${_folder} SYMBOLIC)
  endif()
  add_library(${_package}::${_package} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${_package}::${_package} SYSTEM INTERFACE ${_staged})
endforeach()
