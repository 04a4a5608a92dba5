# The layers of the game and what each may use, enforced by the build.
#
# Sources include headers by their layer's folder ("core/Grid.h"). Each layer gets an include root
# of its own in the build tree: a folder holding one link, named after the layer, to the layer's
# source folder. A layer's libraries export only that root, so a file sees the headers of its own
# layer and of the layers its library links, and an include of any other layer fails to compile.
# What a library may link is checked against the table below when the build is generated.

# The layers in the order they join the build: each may use only layers listed before it.
set(QUORVANE_LAYERS foundation core wire replay presentation host gameclient audio ui battle_scene app tools game cli gameserver)

# What each layer may use, as the house plan draws it; a layer may also use whatever those use.
# `foundation/` holds the standard-library helpers every layer shares.
set(QUORVANE_LAYER_USES_foundation "")
set(QUORVANE_LAYER_USES_core foundation)
# `wire/` holds the records of the game server's protocol, which the game, the game server and the
# battle runner all read and write; it uses nothing of the game.
set(QUORVANE_LAYER_USES_wire "")
# `replay/` rebuilds battles from those records (a set-up, a finished match to watch again).
set(QUORVANE_LAYER_USES_replay core wire)
set(QUORVANE_LAYER_USES_presentation core)
set(QUORVANE_LAYER_USES_host foundation)
set(QUORVANE_LAYER_USES_gameclient foundation core host wire)
set(QUORVANE_LAYER_USES_audio host)
set(QUORVANE_LAYER_USES_ui host audio)
set(QUORVANE_LAYER_USES_battle_scene core replay presentation host audio gameclient)
set(QUORVANE_LAYER_USES_app foundation core wire replay presentation host gameclient audio ui battle_scene)
set(QUORVANE_LAYER_USES_tools app)
# The game's executable: the composition root that puts the shell, the tools and the window together.
set(QUORVANE_LAYER_USES_game app tools host)
set(QUORVANE_LAYER_USES_cli core wire replay)
set(QUORVANE_LAYER_USES_gameserver core wire replay)

# Test, benchmark and fuzz support code is included as "tests/support/X.h" and "bench/support/X.h"
# from this root, which shows none of the game's layers.
set(QUORVANE_SUPPORT_ROOT ${PROJECT_BINARY_DIR}/layers/support)

# Makes the include root that shows FOLDERS (source folders of the project) under ROOT.
function(quorvane_make_include_root root)
  file(MAKE_DIRECTORY ${root})
  foreach(folder IN LISTS ARGN)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
endfunction()

# Adds every layer folder in order. Inside a layer's folder QUORVANE_LAYER names the layer and
# QUORVANE_LAYER_ROOT is its include root. A missing layer folder is an error, not a smaller game.
macro(quorvane_add_layers)
  foreach(QUORVANE_LAYER IN LISTS QUORVANE_LAYERS)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${QUORVANE_LAYER}/CMakeLists.txt)
      message(FATAL_ERROR "The layer folder ${QUORVANE_LAYER}/ (with its CMakeLists.txt) is missing from "
                          "${PROJECT_SOURCE_DIR}; every layer in QUORVANE_LAYERS must be present.")
    endif()
    set(QUORVANE_LAYER_ROOT ${PROJECT_BINARY_DIR}/layers/${QUORVANE_LAYER})
    quorvane_make_include_root(${QUORVANE_LAYER_ROOT} ${QUORVANE_LAYER})
    add_subdirectory(${QUORVANE_LAYER})
  endforeach()
  unset(QUORVANE_LAYER)
  unset(QUORVANE_LAYER_ROOT)
  quorvane_make_include_root(${QUORVANE_SUPPORT_ROOT} tests bench)
  quorvane_check_layers()
endmacro()

# Makes TARGET, defined in the current layer folder, a library of that layer: it exports the
# layer's include root and its links are checked against the table.
#
# With PARTS (paths inside the layer's folder: a subfolder, a header) the library is one part of
# its layer and exports an include root of its own that shows only those paths. The layer's other
# libraries, which see the whole folder, may then include the part, while the part's own files
# cannot include the rest of the layer; and a part may link only other parts of its layer.
function(quorvane_join_layer target)
  cmake_parse_arguments(Q "" "" "PARTS" ${ARGN})
  if(NOT QUORVANE_LAYER)
    message(FATAL_ERROR "${target} is a layer library but ${CMAKE_CURRENT_SOURCE_DIR} is no layer folder")
  endif()
  set(root ${QUORVANE_LAYER_ROOT})
  if(Q_PARTS)
    set(root ${PROJECT_BINARY_DIR}/layers/parts/${target})
    foreach(part IN LISTS Q_PARTS)
      if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${QUORVANE_LAYER}/${part})
        message(FATAL_ERROR "${target}: its part ${QUORVANE_LAYER}/${part} does not exist")
      endif()
      get_filename_component(folder ${root}/${QUORVANE_LAYER}/${part} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${QUORVANE_LAYER}/${part} ${root}/${QUORVANE_LAYER}/${part} SYMBOLIC)
    endforeach()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
  set_target_properties(${target} PROPERTIES QUORVANE_LAYER ${QUORVANE_LAYER} QUORVANE_LAYER_PART "${Q_PARTS}")
  set_property(GLOBAL APPEND PROPERTY QUORVANE_LAYER_LIBRARIES ${target})
endfunction()

# Sets OUT to every layer LAYER may use: its own entries of the table and, below them, theirs.
function(quorvane_layer_reach layer out)
  set(reach "")
  foreach(used IN LISTS QUORVANE_LAYER_USES_${layer})
    quorvane_layer_reach(${used} below)
    list(APPEND reach ${used} ${below})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(${out} "${reach}" PARENT_SCOPE)
endfunction()

# Fails the build's generation, naming every offender, when a layer library links a library of a
# layer it may not use, or a part of a layer links a library that shows the whole layer (either
# link would also hand it the other's include root).
function(quorvane_check_layers)
  get_property(libraries GLOBAL PROPERTY QUORVANE_LAYER_LIBRARIES)
  set(offences "")
  foreach(library IN LISTS libraries)
    get_target_property(layer ${library} QUORVANE_LAYER)
    get_target_property(part ${library} QUORVANE_LAYER_PART)
    quorvane_layer_reach(${layer} allowed)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${library} LINK_LIBRARIES)
    endif()
    foreach(link IN LISTS links)
      if(NOT TARGET ${link})
        continue()
      endif()
      get_target_property(linked_layer ${link} QUORVANE_LAYER)
      get_target_property(linked_part ${link} QUORVANE_LAYER_PART)
      if(linked_layer AND NOT linked_layer STREQUAL layer AND NOT linked_layer IN_LIST allowed)
        string(APPEND offences "\n  ${library} (${layer}/) links ${link} (${linked_layer}/)")
      elseif(part AND linked_layer STREQUAL layer AND NOT linked_part)
        string(APPEND offences "\n  ${library} (part of ${layer}/) links ${link} (the whole of ${layer}/)")
      endif()
    endforeach()
  endforeach()
  if(offences)
    message(FATAL_ERROR "Layer libraries link layers they may not use (see cmake/Layers.cmake):${offences}")
  endif()
endfunction()
