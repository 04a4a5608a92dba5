# The layers of the game and what each may use, enforced by the build.
#
# Sources include headers by their layer's folder ("core/Grid.h"). Each layer gets an include root
# of its own in the build tree: a folder holding one link, named after the layer, to the layer's
# source folder. A layer's libraries export only that root, so a file sees the headers of its own
# layer and of the layers its library links, and an include of any other layer fails to compile.
# What a library may link is checked against the table below when the build is generated.
#
# A split layer goes one step further: each of its subfolders has an include root of its own and a
# table of the folders it may use, so inside the layer, too, a library sees only the folders it
# links and may link only the folders its table allows.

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

# `host/` is split: its sixteen libraries are small platform services, and the table keeps the
# plain ones (assets, time, net, prefs) from growing a taste for the window or the interface.
set(QUORVANE_SPLIT_LAYERS host)
set(QUORVANE_FOLDER_USES_host_assets "")
set(QUORVANE_FOLDER_USES_host_input "")
set(QUORVANE_FOLDER_USES_host_net "")
set(QUORVANE_FOLDER_USES_host_prefs "")
set(QUORVANE_FOLDER_USES_host_time "")
set(QUORVANE_FOLDER_USES_host_gfx assets)
set(QUORVANE_FOLDER_USES_host_audio assets)
set(QUORVANE_FOLDER_USES_host_scene gfx)
set(QUORVANE_FOLDER_USES_host_text gfx assets)
set(QUORVANE_FOLDER_USES_host_app assets gfx input scene)
set(QUORVANE_FOLDER_USES_host_headless app)
# The interface reads the frame clock, which lives with the frame loop in `host/app/`.
set(QUORVANE_FOLDER_USES_host_ui app gfx input text)
set(QUORVANE_FOLDER_USES_host_overlay ui text)
set(QUORVANE_FOLDER_USES_host_ui_layer app overlay ui)
set(QUORVANE_FOLDER_USES_host_ui_gallery ui_layer)
set(QUORVANE_FOLDER_USES_host_demo app scene)

# Test, benchmark and fuzz support code is included as "tests/support/X.h" and "bench/support/X.h"
# from this root, which shows none of the game's layers.
set(QUORVANE_SUPPORT_ROOT ${PROJECT_BINARY_DIR}/layers/support)

# Makes the include root that shows FOLDERS (source folders of the project) under ROOT.
function(quorvane_make_include_root root)
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
endfunction()

# Adds every layer folder in order. Inside a layer's folder QUORVANE_LAYER names the layer and
# QUORVANE_LAYER_ROOT is its include root (a split layer's folder roots are made as its libraries join).
# A missing layer folder is an error, not a smaller game.
macro(quorvane_add_layers)
  foreach(QUORVANE_LAYER IN LISTS QUORVANE_LAYERS)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${QUORVANE_LAYER}/CMakeLists.txt)
      message(FATAL_ERROR "The layer folder ${QUORVANE_LAYER}/ (with its CMakeLists.txt) is missing from "
                          "${PROJECT_SOURCE_DIR}; every layer in QUORVANE_LAYERS must be present.")
    endif()
    set(QUORVANE_LAYER_ROOT ${PROJECT_BINARY_DIR}/layers/${QUORVANE_LAYER})
    if(NOT QUORVANE_LAYER IN_LIST QUORVANE_SPLIT_LAYERS)
      quorvane_make_include_root(${QUORVANE_LAYER_ROOT} ${QUORVANE_LAYER})
    endif()
    add_subdirectory(${QUORVANE_LAYER})
  endforeach()
  unset(QUORVANE_LAYER)
  unset(QUORVANE_LAYER_ROOT)
  quorvane_make_include_root(${QUORVANE_SUPPORT_ROOT} tests bench)
  quorvane_check_layers()
endmacro()

# Sets OUT to the folder of the split layer LAYER that the current source folder belongs to: the
# first folder below the layer's. A library outside those folders, or in one the table does not
# list, is an error.
function(quorvane_split_folder target layer out)
  file(RELATIVE_PATH inside ${PROJECT_SOURCE_DIR}/${layer} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "/.*" "" part "${inside}")
  if(part STREQUAL "" OR part MATCHES "^[.][.]")
    message(FATAL_ERROR "${target} belongs to the split layer ${layer}/ but is not in one of its folders")
  endif()
  if(NOT DEFINED QUORVANE_FOLDER_USES_${layer}_${part})
    message(FATAL_ERROR "${layer}/${part}/ has no entry QUORVANE_FOLDER_USES_${layer}_${part} in the table")
  endif()
  set(${out} ${part} PARENT_SCOPE)
endfunction()

# Makes TARGET, defined in the current layer folder, a library of that layer: it exports the
# layer's include root (a split layer's: its folder's) and its links are checked against the table.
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
  if(QUORVANE_LAYER IN_LIST QUORVANE_SPLIT_LAYERS)
    quorvane_split_folder(${target} ${QUORVANE_LAYER} part)
    set(root ${PROJECT_BINARY_DIR}/layers/${QUORVANE_LAYER}_${part})
    if(NOT EXISTS ${root}/${QUORVANE_LAYER}/${part})
      quorvane_make_include_root(${root} ${QUORVANE_LAYER}/${part})
    endif()
    set_target_properties(${target} PROPERTIES QUORVANE_SPLIT_FOLDER ${part})
  elseif(Q_PARTS)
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

# Sets OUT to everything ENTRY may use by the table TABLE (QUORVANE_LAYER_USES_ for layers,
# QUORVANE_FOLDER_USES_<layer>_ for the folders of a split layer): its own entries and, below them, theirs.
function(quorvane_layer_reach table entry out)
  set(reach "")
  foreach(used IN LISTS ${table}${entry})
    quorvane_layer_reach(${table} ${used} below)
    list(APPEND reach ${used} ${below})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set(${out} "${reach}" PARENT_SCOPE)
endfunction()

# Appends to the variable OFFENCES a line for LIBRARY (of LAYER) linking LINK when the tables forbid
# it: LINK's layer lies outside LAYER's reach; LIBRARY is a part and LINK shows the whole layer; or,
# inside a split layer, LINK's folder lies outside the reach of LIBRARY's folder.
function(quorvane_check_link library layer link offences)
  get_target_property(linked_layer ${link} QUORVANE_LAYER)
  if(NOT linked_layer)
    return()
  endif()
  if(NOT linked_layer STREQUAL layer)
    quorvane_layer_reach(QUORVANE_LAYER_USES_ ${layer} allowed)
    if(NOT linked_layer IN_LIST allowed)
      set(${offences} "${${offences}}\n  ${library} (${layer}/) links ${link} (${linked_layer}/)" PARENT_SCOPE)
    endif()
    return()
  endif()
  get_target_property(part ${library} QUORVANE_LAYER_PART)
  get_target_property(linked_part ${link} QUORVANE_LAYER_PART)
  if(part AND NOT linked_part)
    set(${offences} "${${offences}}\n  ${library} (part of ${layer}/) links ${link} (the whole of ${layer}/)"
        PARENT_SCOPE)
    return()
  endif()
  get_target_property(part ${library} QUORVANE_SPLIT_FOLDER)
  get_target_property(linked_part ${link} QUORVANE_SPLIT_FOLDER)
  if(part AND linked_part AND NOT part STREQUAL linked_part)
    quorvane_layer_reach(QUORVANE_FOLDER_USES_${layer}_ ${part} allowed)
    if(NOT linked_part IN_LIST allowed)
      set(${offences} "${${offences}}\n  ${library} (${layer}/${part}/) links ${link} (${layer}/${linked_part}/)"
          PARENT_SCOPE)
    endif()
  endif()
endfunction()

# Fails the build's generation, naming every offender, when a layer library links a library of a
# layer it may not use, a part of a layer links a library that shows the whole layer, or a folder of
# a split layer links a folder outside its table (each link would also hand it the other's root).
function(quorvane_check_layers)
  get_property(libraries GLOBAL PROPERTY QUORVANE_LAYER_LIBRARIES)
  set(offences "")
  foreach(library IN LISTS libraries)
    get_target_property(layer ${library} QUORVANE_LAYER)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${library} LINK_LIBRARIES)
    endif()
    foreach(link IN LISTS links)
      if(TARGET ${link})
        quorvane_check_link(${library} ${layer} ${link} offences)
      endif()
    endforeach()
  endforeach()
  if(offences)
    message(FATAL_ERROR "Layer libraries link layers they may not use (see cmake/Layers.cmake):${offences}")
  endif()
endfunction()
