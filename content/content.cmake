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
