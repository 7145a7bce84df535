# The main window, the views of its controls, the always-on-top property and its pictures.
target_sources(tintwell_ui PRIVATE
    accessibleviews.cpp accessibleviews.h
    contrasttext.cpp contrasttext.h
    builtinpictures.cpp builtinpictures.h
    clipmenu.cpp clipmenu.h
    form7.cpp form7.h form7context.h
    form7access.cpp
    form7input.cpp
    ontop.cpp ontop.h
    mousecodes.cpp mousecodes.h
    picturebox.cpp picturebox.h
    qtclipboard.cpp qtclipboard.h
    savefailure.cpp savefailure.h
    programfont.cpp programfont.h
    recentmenu.cpp recentmenu.h
    translations.cpp translations.h
    twips.cpp twips.h)

