# The screens the game cannot run without: when one cannot be opened (its
# template, a style it is built from, or the panel table is damaged or missing)
# the game names the file and why, and exits with code 2 instead of running on
# with no screen. Each case runs the game on a damaged copy of the content (no
# square brackets in the texts: CMake's lists would keep them whole).
set(brokenFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/broken-content)
foreach(broken
    "panel_table_damaged|Resources/Configs/PanelConfig.json={ panelArr: {|the screen LoadingPanel cannot be opened: the panel table Configs/PanelConfig.json has no usable row for it"
    "panel_table_missing|Resources/Configs/PanelConfig.json=|the panel table is missing, no panel can be opened: Configs/PanelConfig"
    "loading_style_damaged|Resources/UI/Styles/TextTitle.prefab={ name: Title,|the nested prefab UI/Styles/TextTitle is not valid JSON"
    "common_style_missing|Resources/UI/Styles/CoinCounter.prefab=|the nested prefab UI/Styles/CoinCounter does not exist"
    "home_style_damaged|Resources/UI/Styles/ButtonGo.prefab=42|UI/Styles/ButtonGo is not an object"
    "home_template_damaged|Resources/UI/GamePanel.prefab={ name: GamePanel, children: |malformed prefab UI/GamePanel.prefab")
  string(REPLACE "|" ";" parts "${broken}")
  list(GET parts 0 name)
  list(GET parts 1 change)
  list(GET parts 2 cause)
  # The screen that needs the file, for the last line.
  if(name MATCHES "^panel_table|^loading")
    set(screen LoadingPanel)
  elseif(name MATCHES "^common")
    set(screen CommonPanel)
  else()
    set(screen GamePanel)
  endif()
  add_test(NAME game.broken_content_${name}
    COMMAND ${CMAKE_COMMAND}
            "-DCOMMAND=$<TARGET_FILE:game>;--headless;--seconds;20;--content-dir;${brokenFolder}/${name}/content;--data-dir;${brokenFolder}/${name}/data"
            -DEXIT=2 "-DERROR_TEXT=${cause};the screen ${screen} cannot be opened:;the game cannot run without it"
            -DCONTENT_FROM=${GAME_CONTENT_DIR} -DCONTENT_DIR=${brokenFolder}/${name}/content
            "-DCONTENT_CHANGE=${change}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/support/ExpectExit.cmake)
  set_tests_properties(game.broken_content_${name} PROPERTIES TIMEOUT 60)
endforeach()
