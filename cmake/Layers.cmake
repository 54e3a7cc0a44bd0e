# The layers of the project: every library, its level and the folders whose sources it holds.
# The one table both checks read (cmake/LayerRules.cmake): a library links, and its sources
# include, only libraries of a lower level. docs/architecture.md draws it.
#
# A new library gets a row here before it builds. Levels leave room between them, so that a
# library can go in between without renumbering; libraries of one level are peers and use
# neither each other. Rows of subsystems that do not exist yet say where they are meant to go;
# the subsystem that finds another order moves its row and says why in docs/architecture.md.

# ---- platform/: our layer in place of Windows --------------------------------------------------
#            library                level  folders
nebrix_layer(platform_base             10  platform/base)
nebrix_layer(platform_dialog_template  15  platform/dialogs/template)
nebrix_layer(platform_version_block    15  platform/version/block)
nebrix_layer(platform_machine          20  platform/machine)
nebrix_layer(platform_version          22  platform/version)
nebrix_layer(platform_process          24  platform/process)
nebrix_layer(platform_backend          30  platform/backend)
nebrix_layer(platform_gdi              40  platform/gdi)
nebrix_layer(platform_print            45  platform/print)
nebrix_layer(platform_windows          50  platform/windows)
nebrix_layer(platform_clipcodec        52  platform/media/codec)
nebrix_layer(platform_audio            55  platform/audio)
nebrix_layer(platform_dialogs          56  platform/dialogs)
nebrix_layer(platform_media            57  platform/media)
nebrix_layer(platform_headless         60  platform/backend/headless)
nebrix_layer(platform_sdl              60  platform/backend/sdl)
nebrix_layer(platform                  70  platform/host)
nebrix_layer(platform_demokit          75  platform/demokit DEMO)
nebrix_layer(platform_testing          80  platform/testing TESTONLY)

# ---- framework/: the application framework -------------------------------------------------------
nebrix_layer(framework_core       100  framework/core)
nebrix_layer(nebrix_formats       110  framework/formats)
nebrix_layer(framework_services   120  framework/services)
nebrix_layer(framework_settings   130  framework/settings)
nebrix_layer(framework_resources  140  framework/resources)
nebrix_layer(framework_graphics   150  framework/graphics)
nebrix_layer(framework_display    160  framework/display)
nebrix_layer(framework_demokit    170  framework/demokit DEMO)
nebrix_layer(framework            190)

# ---- the main program's subsystems ---------------------------------------------------------------
nebrix_layer(sound                200  sound)
nebrix_layer(sound_demokit        210  sound/demokit DEMO)
nebrix_layer(widgets              300  widgets)
nebrix_layer(engine3d_maths       400  engine3d/maths)
nebrix_layer(engine3d_models      410  engine3d/models)
nebrix_layer(engine3d_walk        410  engine3d/walk)
nebrix_layer(engine3d_fill2d      410  engine3d/fill2d)
nebrix_layer(engine3d_raster      420  engine3d/raster)
nebrix_layer(engine3d_scene       430  engine3d/scene)
nebrix_layer(engine3d_textures    440  engine3d/textures)
nebrix_layer(engine3d             490  engine3d)
nebrix_layer(engine3d_demokit     495  engine3d/demokit DEMO)
# The shell by concern (docs/architecture.md): its resources, the machine, the users, the
# settings, then the application objects, the saved work and the adult dialog side by side, the
# frame and view, the start-up; `shell` is all of them, for the program and the Plaza. The tests
# of every folder share the fixture in shell/tests/.
nebrix_layer(shell_resources      505  shell/resources)
nebrix_layer(shell_system         510  shell/system)
nebrix_layer(shell_users          520  shell/users)
nebrix_layer(shell_settings       530  shell/settings)
nebrix_layer(shell_application    540  shell/application)
nebrix_layer(shell_workfiles      540  shell/workfiles)
nebrix_layer(shell_adultdialog    540  shell/adultdialog)
nebrix_layer(shell_frame          560  shell/frame)
nebrix_layer(shell_startup        570  shell/startup)
nebrix_layer(shell                590)
# The geometry models by concern: the definition tables' readers (no framework: the content
# tool links them), the drawing buffers, the value monitors, the model base and its manager;
# `models` is all of them, for the academy and the demo.
nebrix_layer(models_defs          610  models/defs)
nebrix_layer(models_draw          620  models/draw)
nebrix_layer(models_monitors      630  models/monitors)
nebrix_layer(models_base          640  models/base)
nebrix_layer(models               690)
nebrix_layer(vertexia             700  vertexia)
nebrix_layer(quizzara             700  quizzara)
nebrix_layer(reelix               700  reelix)
nebrix_layer(gizmoloft            700  gizmoloft)
nebrix_layer(tessellations        700  tessellations)
nebrix_layer(plaza_modules        880  plaza/modules)
nebrix_layer(plaza                890)

# ---- the other programs' subsystems --------------------------------------------------------------
nebrix_layer(register             700  register)
nebrix_layer(setup                700  setup)

# ---- programs/: the four thin program targets link what they need ----------------------------------
nebrix_layer(programs            1000  programs)

# ---- tools/: the content tools -------------------------------------------------------------------
nebrix_layer(tool_files          2000  tools/common)
nebrix_layer(tool_png            2005  tools/png)
nebrix_layer(rc_script           2010  tools/rc)
nebrix_layer(elfpack_core        2010  tools/elfpack)
nebrix_layer(imgtool_core        2010  tools/imgtool)
nebrix_layer(animc_core          2010  tools/animc)
nebrix_layer(flictool_core       2010  tools/flictool)
nebrix_layer(sndtool_core        2010  tools/sndtool)
nebrix_layer(fontsheet_core      2010  tools/fontsheet)
nebrix_layer(cliptool_core       2010  tools/cliptool)
nebrix_layer(pictool_core        2010  tools/pictool)
nebrix_layer(modeltool_core      2010  tools/modeltool)
nebrix_layer(modeldefs_core      2010  tools/modeldefs)
