// Workbook archives made entry by entry, for the tests that need a sheet's
// XML as it stands (crafted, broken), and an entry read back.
#pragma once

#include <zip.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A workbook's archive written entry by entry, for the broken ones. An
// OpenDocument's "mimetype" entry is stored, as its readers require.
inline void WriteZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!z) throw std::runtime_error("cannot create a zip archive");
  for (const auto& [name, bytes] : entries) {
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8);
    if (name == "mimetype") zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
  }
  if (zip_close(z) != 0) throw std::runtime_error("cannot write a zip archive");
}

// The parts a reader of one sheet needs, around `sheetXml`.
inline std::vector<std::pair<std::string, std::string>> WorkbookParts(const std::string& sheetXml) {
  return {{"xl/workbook.xml",
           "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
           "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
          {"xl/_rels/workbook.xml.rels",
           "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
          {"xl/worksheets/sheet1.xml", sheetXml}};
}

// The unpacked bytes of the archive's entry `name`.
inline std::string ZipEntry(const std::string& path, const std::string& name) {
  int error = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!z) return "(no archive " + path + ")";
  zip_stat_t st;
  std::string bytes = "(no " + name + ")";
  if (zip_stat(z, name.c_str(), 0, &st) == 0) {
    bytes.assign(st.size, '\0');
    zip_file_t* f = zip_fopen(z, name.c_str(), 0);
    if (st.size) zip_fread(f, bytes.data(), st.size);
    zip_fclose(f);
  }
  zip_close(z);
  return bytes;
}
