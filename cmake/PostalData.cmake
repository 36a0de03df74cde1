# brevanto_data: the data files of the whole country, made from the postal
# service's archives in data/postal by the program's own import, so that the
# program starts with every code, and with the index of the area's towns
# (KadrelAT.bin) that the import writes for resolving addresses. They are made in ${CMAKE_BINARY_DIR}/data
# whenever the archives or the importer change, and then copied beside the
# program only where it has none: a person's own data is never replaced by a
# build (the import is how a person refreshes it).
set(brevanto_postal "${CMAKE_SOURCE_DIR}/data/postal")
set(brevanto_made "${CMAKE_BINARY_DIR}/data")
set(brevanto_made_files "${brevanto_made}/KadrelA.txt" "${brevanto_made}/KadrelO.txt" "${brevanto_made}/KadrelD.txt"
    "${brevanto_made}/KadrelAR.txt" "${brevanto_made}/KadrelOR.txt" "${brevanto_made}/KadrelAT.bin")

add_custom_command(
  OUTPUT ${brevanto_made_files}
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${brevanto_made}"
  COMMAND brevanto-cli import --data "${brevanto_made}/" --area "${brevanto_postal}/utf_ken_all.zip"
          --org "${brevanto_postal}/jigyosyo.zip"
  DEPENDS brevanto-cli "${brevanto_postal}/utf_ken_all.zip" "${brevanto_postal}/jigyosyo.zip"
  COMMENT "Making the data files of the whole country from data/postal"
  VERBATIM)

if(BREVANTO_GUI)
  add_custom_target(brevanto_data ALL
    COMMAND "${CMAKE_COMMAND}" "-DFROM=${brevanto_made}" "-DTO=$<TARGET_FILE_DIR:brevanto>"
            -P "${CMAKE_SOURCE_DIR}/cmake/CopyDataOnce.cmake"
    DEPENDS ${brevanto_made_files}
    VERBATIM)
  add_dependencies(brevanto_data brevanto)
else()
  add_custom_target(brevanto_data ALL DEPENDS ${brevanto_made_files})
endif()
