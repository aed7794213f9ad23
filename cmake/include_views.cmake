# Which folders a layer's code may include. Every #include names its file from
# the top of the source tree ("analysis/deficit/deficit_analysis.h"), so a
# plain include path to the top would let any file include any other. A
# layer compiles instead against a view of the tree: a folder in the build
# tree with links to just the folders it may use. An include that runs up
# the layers (the numerical library including an analysis, a front end
# including a method past the catalogue) is then not found and the build
# stops there.
#
# tarvelin_include_view(TARGET SCOPE FOLDER...): SCOPE is PRIVATE for what the
# target's own files see, INTERFACE for what its users see through its
# headers (PUBLIC for both). A FOLDER may be a subfolder ("analysis/shared").
function(tarvelin_include_view target scope)
  string(MD5 _hash "${ARGN}")
  string(SUBSTRING ${_hash} 0 8 _hash)
  set(_view ${PROJECT_BINARY_DIR}/include_views/${target}_${_hash})
  foreach(_folder IN LISTS ARGN)
    set(_link ${_view}/${_folder})
    if(NOT EXISTS ${_link} AND NOT IS_SYMLINK ${_link})
      get_filename_component(_parent ${_link} DIRECTORY)
      file(MAKE_DIRECTORY ${_parent})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${_folder} ${_link} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${_view})
endfunction()
