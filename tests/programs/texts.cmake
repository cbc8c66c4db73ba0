# The game's texts and their translations: the gettext template holds every text
# of the code, the templates and the skin tables (the check fails, naming the text,
# on a fixture whose template lacks one), and each catalogue translates all of them.
find_package(Python3 COMPONENTS Interpreter)
find_program(GAME_MSGCMP msgcmp)
if(Python3_Interpreter_FOUND)
  set(textsScript ${CMAKE_SOURCE_DIR}/tools/i18n/extract_texts.py)
  add_test(NAME texts.template_current
    COMMAND ${Python3_EXECUTABLE} ${textsScript} --root ${CMAKE_SOURCE_DIR} check)
  set_tests_properties(texts.template_current PROPERTIES TIMEOUT 60)

  set(textsFixture ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/i18n)
  add_test(NAME texts.template_check_fails_on_missing_text
    COMMAND ${Python3_EXECUTABLE} ${textsScript} --root ${textsFixture} check)
  set_tests_properties(texts.template_check_fails_on_missing_text PROPERTIES WILL_FAIL TRUE TIMEOUT 60)
  add_test(NAME texts.template_check_names_missing_text
    COMMAND ${Python3_EXECUTABLE} ${textsScript} --root ${textsFixture} check)
  set_tests_properties(texts.template_check_names_missing_text PROPERTIES
    PASS_REGULAR_EXPRESSION "missing from the template: 'Play' \\(content/Resources/UI/Panel.prefab\\)"
    FAIL_REGULAR_EXPRESSION "'Start'|'Player'|'0'"
    TIMEOUT 60)
endif()
if(GAME_MSGCMP)
  foreach(language es de)
    add_test(NAME texts.catalogue_complete_${language}
      COMMAND ${GAME_MSGCMP} ${CMAKE_SOURCE_DIR}/po/${language}.po ${CMAKE_SOURCE_DIR}/po/towerconquest.pot)
    set_tests_properties(texts.catalogue_complete_${language} PROPERTIES TIMEOUT 60)
  endforeach()
endif()
