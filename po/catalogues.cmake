# The translations: one gettext catalogue per language under po/, compiled by
# msgfmt into the build's resources as Locale/<language>/LC_MESSAGES/towerconquest.mo,
# where the game looks for them (and where the install step copies them from).
# English is the texts themselves and has no catalogue.

set(GAME_LANGUAGES es de)
set(GAME_PO_DIR ${CMAKE_SOURCE_DIR}/po)
set(GAME_LOCALE_DIR ${GAME_BUILT_RESOURCES_DIR}/Locale)

find_program(GAME_MSGFMT msgfmt)
if(NOT GAME_MSGFMT)
  message(WARNING "msgfmt is missing (package gettext; run scripts/setup.sh): the game shows English only")
  return()
endif()

set(gameCatalogues)
foreach(language ${GAME_LANGUAGES})
  set(catalogue ${GAME_LOCALE_DIR}/${language}/LC_MESSAGES/towerconquest.mo)
  add_custom_command(OUTPUT ${catalogue}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_LOCALE_DIR}/${language}/LC_MESSAGES
    COMMAND ${GAME_MSGFMT} --check --output-file=${catalogue} ${GAME_PO_DIR}/${language}.po
    DEPENDS ${GAME_PO_DIR}/${language}.po
    COMMENT "Compiling the ${language} catalogue"
    VERBATIM)
  list(APPEND gameCatalogues ${catalogue})
endforeach()
add_custom_target(game_catalogues ALL DEPENDS ${gameCatalogues})
