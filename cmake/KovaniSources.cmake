# Subsystem folders hold their logic at the top and their windows under ui/; the logic builds
# kovani_core (no widgets), the windows build kovani_widgets.
set(KOVANI_SUBSYSTEMS common startup connection visitors chat history share profile update shell accounts diagnostics)

function(kovani_collect_sources out_core out_ui)
    set(core "")
    set(ui "")
    foreach(sub IN LISTS KOVANI_SUBSYSTEMS)
        file(GLOB c CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/*.h)
        file(GLOB u CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.cpp ${PROJECT_SOURCE_DIR}/src/${sub}/ui/*.h)
        list(APPEND core ${c})
        list(APPEND ui ${u})
    endforeach()
    list(FILTER core EXCLUDE REGEX "/src/startup/main\\.cpp$")
    set(${out_core} ${core} PARENT_SCOPE)
    set(${out_ui} ${ui} PARENT_SCOPE)
endfunction()
