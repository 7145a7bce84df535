target_sources(tintwell_ui PRIVATE
    form7.cpp form7.h form7context.h)
