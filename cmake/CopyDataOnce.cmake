# Copies the data files made by the build from FROM into the program's
# folder TO, each only when TO has no such file, with the readings of its
# records (KadrelAR.txt, KadrelOR.txt) beside it, and the area file with the
# index of its towns (KadrelAT.bin), which is of use only with the very area
# file it was made from. KadrelD.txt, the dates of
# the data, goes along only when TO has none, and then holds only the lines
# of the data files copied now: a date must never be shown for data that it
# does not describe (a person's own KadrelA.txt, say).
set(copied "")
foreach(set A O)
  set(name "Kadrel${set}.txt")
  set(readings "Kadrel${set}R.txt")
  if(NOT EXISTS "${TO}/${name}")
    file(COPY_FILE "${FROM}/${readings}" "${TO}/${readings}")
    file(COPY_FILE "${FROM}/${name}" "${TO}/${name}")
    list(APPEND copied "${name}" "${readings}")
    if(set STREQUAL "A")
      file(COPY_FILE "${FROM}/KadrelAT.bin" "${TO}/KadrelAT.bin")
      list(APPEND copied "KadrelAT.bin")
    endif()
  endif()
endforeach()

# A program folder whose area file is the one made here (put there by an
# earlier build) gets the index of its towns too.
list(FIND copied "KadrelAT.bin" indexCopied)
if(indexCopied EQUAL -1 AND EXISTS "${TO}/KadrelA.txt")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${FROM}/KadrelA.txt" "${TO}/KadrelA.txt"
                  RESULT_VARIABLE differs)
  if(differs EQUAL 0)
    file(COPY_FILE "${FROM}/KadrelAT.bin" "${TO}/KadrelAT.bin" ONLY_IF_DIFFERENT)
  endif()
endif()

if(copied AND NOT EXISTS "${TO}/KadrelD.txt")
  file(READ "${FROM}/KadrelD.txt" dates)
  string(REGEX MATCHALL "[^\r\n]+" lines "${dates}")
  set(kept "")
  foreach(line IN LISTS lines)
    foreach(name IN LISTS copied)
      if(line MATCHES "^${name} ")
        string(APPEND kept "${line}\r\n")
      endif()
    endforeach()
  endforeach()
  # Written beside and renamed, as the program writes its files.
  file(WRITE "${TO}/.KadrelD.txt.new" "${kept}")
  file(RENAME "${TO}/.KadrelD.txt.new" "${TO}/KadrelD.txt")
endif()

if(copied)
  message(STATUS "Data of the whole country put beside the program: ${copied}")
endif()
