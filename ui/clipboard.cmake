# Keeping the copied text on the X11 clipboard after the program exits: keepClipboardAfterExit()
# in tintwell_ui, and the small Xlib keeper executable it hands the text to when no clipboard
# manager runs. Without X11 (Windows keeps the clipboard by itself) the function does nothing.
find_package(X11)
include(GNUInstallDirs)

target_sources(tintwell_ui PRIVATE clipboardkeeper.cpp clipboardkeeper.h)

# Where an installed program finds the keeper, relative to its own folder.
file(RELATIVE_PATH tintwell_keeper_from_bindir
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/tintwell)
set_property(SOURCE clipboardkeeper.cpp APPEND PROPERTY COMPILE_DEFINITIONS
    "TINTWELL_KEEPER_FROM_BINDIR=\"${tintwell_keeper_from_bindir}\"")

if(X11_FOUND AND X11_xcb_FOUND AND NOT APPLE)
    add_library(tintwell_clipboardkeeperserver STATIC
        clipboardkeeperserver.cpp clipboardkeeperserver.h)
    target_link_libraries(tintwell_clipboardkeeperserver PUBLIC tintwell_options PRIVATE X11::X11)
    tintwell_include_root(tintwell_clipboardkeeperserver PUBLIC ui)

    add_executable(tintwell-clipboard-keeper clipboardkeepermain.cpp)
    target_link_libraries(tintwell-clipboard-keeper PRIVATE tintwell_clipboardkeeperserver)
    # Built beside the program, where the program looks for it first.
    set_target_properties(tintwell-clipboard-keeper PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY $<TARGET_FILE_DIR:tintwell>)

    set_property(SOURCE clipboardkeeper.cpp APPEND PROPERTY COMPILE_DEFINITIONS
        TINTWELL_CLIPBOARD_KEEPER=1)
    target_link_libraries(tintwell_ui PRIVATE X11::xcb)
    add_dependencies(tintwell_ui tintwell-clipboard-keeper)
endif()
