# Runs the class library's test program headless with a script that fills in its dialog, its
# property sheet and its wizard, and checks what it printed, its trace and its screenshots.
#   cmake -DDEMO=path/to/dialog_demo -DOUT=fresh/folder -P RunDialogDemo.cmake
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
file(WRITE "${OUT}/script.txt" "\
wait 100
fill Name \"Grace Hopper\"
uncheck \"Remember progress\"
check School
choose Titles Quizzara
choose Titles \"#3\"
choose Position Media
fill Comments \"One line\\nand another\"
press \"Push me\"
wait 100
screenshot ${OUT}/controls.png
press Properties
wait 50
fill Greeting Howdy
page Sound
check Loud
wait 50
screenshot ${OUT}/sheet.png
press OK
wait 50
press Wizard
wait 50
press Next
press Next
answer ok
wait 50
fill \"Your name\" Ada
press Next
wait 50
screenshot ${OUT}/wizard.png
press Finish
wait 50
press OK
")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env NEBRIX_BACKEND=headless "NEBRIX_SCRIPT=${OUT}/script.txt"
          "NEBRIX_TRACE=${OUT}/trace.txt" "${DEMO}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program failed (${rc}): ${out} ${err}")
endif()
set(want "backend: headless
result: ok
name: Grace Hopper
remember: 0
where: school
position: 2
title: Quizzara
title: Gizmoloft
greeting: Howdy
loud: 1
wizard: Ada
")
if(NOT out STREQUAL want)
  message(FATAL_ERROR "printed:\n${out}\nwanted:\n${want}\nstderr: ${err}")
endif()
file(READ "${OUT}/trace.txt" trace)
foreach(line
    "dialog event=open template=100 caption=\"Every control\" kind=modal"
    "beep sound=default"
    "dialog event=open template=sheet caption=Properties kind=sheet"
    "page sheet=Properties index=1 caption=Sound"
    "dialog event=end template=sheet caption=Properties result=1"
    "messagebox caption=Wizard text=\"Please type a name.\" icon=information buttons=ok answer=ok by=script"
    "page sheet=Done index=2 caption=Done"
    "dialog event=end template=wizard caption=Done result=12325"
    "dialog event=end template=100 caption=\"Every control\" result=1")
  string(FIND "${trace}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the trace lacks: ${line}\ntrace:\n${trace}")
  endif()
endforeach()
if(trace MATCHES "scripterror")
  message(FATAL_ERROR "a scripted command failed:\n${trace}")
endif()
foreach(png controls sheet wizard)
  if(NOT EXISTS "${OUT}/${png}.png")
    message(FATAL_ERROR "no screenshot ${png}.png")
  endif()
endforeach()
