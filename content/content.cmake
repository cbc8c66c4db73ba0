# Shipped content built from sources: the binary tables of the streaming-assets
# folder, converted from one CSV per sheet by tablegen.

set(GAME_TABLE_SHEETS solider tank scene headicon matename flag)
set(GAME_TABLE_SOURCE_DIR ${GAME_CONTENT_DIR}/source/tables)

if(TARGET tablegen)
  set(gameTableSources)
  set(gameTableOutputs)
  foreach(sheet ${GAME_TABLE_SHEETS})
    list(APPEND gameTableSources ${GAME_TABLE_SOURCE_DIR}/${sheet}.csv)
    list(APPEND gameTableOutputs ${GAME_STREAMING_DIR}/Configs/${sheet}.bytes)
  endforeach()

  add_custom_command(
    OUTPUT ${gameTableOutputs}
    COMMAND tablegen build ${GAME_TABLE_SOURCE_DIR} ${GAME_STREAMING_DIR}
    DEPENDS tablegen ${gameTableSources}
    COMMENT "Building the binary tables"
    VERBATIM)

  add_custom_target(game_content ALL DEPENDS ${gameTableOutputs})
endif()

# The sprite atlases: one folder of SVG art per atlas under source/ui, packed
# by atlaspack into a PNG and a JSON index each, in the build's resources.
set(GAME_ATLAS_SOURCE_DIR ${GAME_CONTENT_DIR}/source/ui)
file(GLOB gameAtlasFolders LIST_DIRECTORIES true CONFIGURE_DEPENDS ${GAME_ATLAS_SOURCE_DIR}/*)
set(GAME_ATLAS_NAMES)
foreach(folder ${gameAtlasFolders})
  if(IS_DIRECTORY ${folder})
    get_filename_component(atlas ${folder} NAME)
    list(APPEND GAME_ATLAS_NAMES ${atlas})
  endif()
endforeach()
set(GAME_ATLAS_DIR ${GAME_BUILT_RESOURCES_DIR}/Atlas)
set(GAME_ATLAS_SCALE 1 CACHE STRING "Atlas pixels per design unit of the UI art")

pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0 cairo)
if(TARGET atlaspack)
  target_link_libraries(atlaspack PRIVATE PkgConfig::RSVG)

  file(GLOB_RECURSE gameAtlasSources CONFIGURE_DEPENDS ${GAME_ATLAS_SOURCE_DIR}/*.svg)
  set(gameAtlasOutputs)
  foreach(atlas ${GAME_ATLAS_NAMES})
    list(APPEND gameAtlasOutputs ${GAME_ATLAS_DIR}/${atlas}.png ${GAME_ATLAS_DIR}/${atlas}.json)
  endforeach()

  add_custom_command(
    OUTPUT ${gameAtlasOutputs}
    COMMAND atlaspack build ${GAME_ATLAS_SOURCE_DIR} ${GAME_ATLAS_DIR} --scale ${GAME_ATLAS_SCALE}
    DEPENDS atlaspack ${gameAtlasSources}
    COMMENT "Packing the sprite atlases"
    VERBATIM)

  add_custom_target(game_atlases ALL DEPENDS ${gameAtlasOutputs})
  if(TARGET game_content)
    add_dependencies(game_content game_atlases)
  endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/audio.cmake)
if(TARGET game_content)
  add_dependencies(game_content game_audio)
endif()
