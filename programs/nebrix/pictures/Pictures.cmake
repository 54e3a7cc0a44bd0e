# The main program's own pictures, drawn by pictool at build time from the recipes in this
# folder into ${NEBRIX_PROGRAM_FILES}/pictures/, where the resource script finds them
# (nebrix_exe_resources ... FILES ${NEBRIX_PROGRAM_FILES} DEPENDS nebrix_pictures). Included
# by every target that compiles the main program's resources; the first inclusion makes them.
if(NOT TARGET nebrix_pictures)
  set(NEBRIX_PROGRAM_FILES ${PROJECT_BINARY_DIR}/programs/nebrix CACHE INTERNAL
      "Build folder of the main program's made resource files")
  find_file(NEBRIX_PICTURE_SANS DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED NO_DEFAULT_PATH)
  find_file(NEBRIX_PICTURE_SANS_BOLD DejaVuSans-Bold.ttf PATHS /usr/share/fonts/truetype/dejavu REQUIRED
            NO_DEFAULT_PATH)
  set(dir ${CMAKE_CURRENT_LIST_DIR})
  nebrix_pictures(TARGET nebrix_pictures DIR ${NEBRIX_PROGRAM_FILES}/pictures
    FONTS sans=${NEBRIX_PICTURE_SANS} sansbold=${NEBRIX_PICTURE_SANS_BOLD}
    RECIPES
      # The adult dialog: the rungway bars and their thumbs, the topics pictures, the track
      # bars' thumb strip and the icons of its pages.
      ${dir}/bar-vertexia.pic ${dir}/bar-quizzara.pic ${dir}/bar-gizmoloft.pic
      ${dir}/thumb-unfocused.pic ${dir}/thumb-focused.pic ${dir}/thumb-pressed.pic
      ${dir}/topics-vertexia.pic ${dir}/topics-vertexia-highlight.pic
      ${dir}/topics-quizzara.pic ${dir}/topics-quizzara-highlight.pic
      ${dir}/topics-gizmoloft.pic ${dir}/topics-gizmoloft-highlight.pic
      ${dir}/thumb-strip.pic
      ${dir}/icon-quizzara.pic ${dir}/icon-save.pic ${dir}/icon-gizmoloft.pic ${dir}/icon-printer.pic
      ${dir}/icon-exit.pic ${dir}/icon-vertexia.pic ${dir}/icon-sound.pic
      # The credits.
      ${dir}/credits.pic)
endif()
