# The first level played through in each shipped language other than English,
# the language taken from the system's locale (LANGUAGE), as a new player, headless
# (scripts/language-screens.sh photographs the screens in the window).
foreach(language es de)
  set(languageFolder ${CMAKE_CURRENT_BINARY_DIR}/program-data/language-${language})
  file(MAKE_DIRECTORY ${languageFolder})
  fresh_data_test(NAME game.language_${language}_plays_through DATA ${languageFolder}/data
    COMMAND game --headless --autoplay --seed 1
            --script ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/scripts/languages/${language}.script
            --data-dir ${languageFolder}/data
    WORKING_DIRECTORY ${languageFolder})
  set_tests_properties(game.language_${language}_plays_through PROPERTIES
    ENVIRONMENT "LANGUAGE=${language};ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 300)
endforeach()
