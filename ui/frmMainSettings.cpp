// TFormMain: where the settings file is, and what is read from it at start
// and written to it at close.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <climits>

#include "files/IniFile.h"
#include "ui/ListBox.h"
#include "ui/TextCodec.h"
#include "ui/frmMain.h"

using brevanto::ui::FromCp932;
using brevanto::TIniFile;
using brevanto::ui::ToCp932;

namespace {

constexpr int kDefaultFontSize = 12;
constexpr int kDefaultCharset = 128;

std::string DefaultFontName() { return ToCp932(QStringLiteral("ＭＳ ゴシック")); }

}  // namespace

void TFormMain::ComputeIniPath(const QStringList& args) {
  // The program file has no extension, so its settings file is its name
  // followed by ".INI". A relative argument is taken relative to the
  // settings folder (the program's own when portable), whatever the current
  // folder is.
  const std::string name = QFile::encodeName(QCoreApplication::applicationName()).toStdString();
  IniPath = Layout_.SettingsPath(name, args.isEmpty() ? std::string() : QFile::encodeName(args.front()).toStdString());
}

void TFormMain::ReadSettings() {
  const TIniFile ini(IniPath);

  // Each value is applied at once, so the minimum size holds throughout.
  move(x(), ini.ReadInteger("Window", "Top", 100));
  move(ini.ReadInteger("Window", "Left", 100), y());
  resize(ini.ReadInteger("Window", "Width", 500), height());
  resize(width(), ini.ReadInteger("Window", "Height", 300));

  QFont font = ListBoxMain->font();
  font.setFamily(FromCp932(ini.ReadString("Font", "Name", DefaultFontName())));
  // A negative size is a height in pixels, as the settings file has always
  // meant it; zero is no size at all.
  const int size = ini.ReadInteger("Font", "Size", kDefaultFontSize);
  if (size > 0) font.setPointSize(size);
  else if (size < 0 && size != INT_MIN) font.setPixelSize(-size);
  else font.setPointSize(kDefaultFontSize);
  ListFontCharset = ini.ReadInteger("Font", "Charset", kDefaultCharset) & 0xFF;
  font.setBold(ini.ReadBool("Font", "Bold", false));
  font.setItalic(ini.ReadBool("Font", "Italic", false));
  SetListFont(font);

  SetModeIndex(ini.ReadInteger("Others", "Mode", 0));
  CheckArea->setChecked(ini.ReadBool("Others", "Area", true));
  CheckOrganization->setChecked(ini.ReadBool("Others", "Organization", false));
  MenuFHistory->setChecked(ini.ReadBool("Others", "History", true));
  MenuFVariants->setChecked(ini.ReadBool("Others", "Variants", false));
  MenuFReadings->setChecked(ini.ReadBool("Others", "Readings", true));
  ReadingsNoted = ini.ReadBool("Others", "ReadingsNote", false);
  MenuFUpdateCheck->setChecked(ini.ReadBool("Update", "Check", false));
  LastUpdateCheck = ini.ReadString("Update", "LastCheck", "");
  UpdateAreaUrl = ini.ReadString("Update", "AreaUrl", "");
  UpdateOrgUrl = ini.ReadString("Update", "OrgUrl", "");
}

void TFormMain::WriteSettings() {
  Layout_.PrepareSettingsDir();
  TIniFile ini(IniPath);

  ini.WriteInteger("Window", "Top", y());
  ini.WriteInteger("Window", "Left", x());
  ini.WriteInteger("Window", "Width", width());
  ini.WriteInteger("Window", "Height", height());

  const QFont font = ListBoxMain->font();
  ini.WriteString("Font", "Name", ToCp932(font.family()));
  ini.WriteInteger("Font", "Charset", ListFontCharset);
  ini.WriteInteger("Font", "Size", font.pointSize() > 0 ? font.pointSize() : -font.pixelSize());
  ini.WriteBool("Font", "Bold", font.bold());
  ini.WriteBool("Font", "Italic", font.italic());

  ini.WriteInteger("Others", "Mode", ModeIndex());
  ini.WriteBool("Others", "Area", CheckArea->isChecked());
  ini.WriteBool("Others", "Organization", CheckOrganization->isChecked());
  ini.WriteBool("Others", "History", MenuFHistory->isChecked());
  ini.WriteBool("Others", "Variants", MenuFVariants->isChecked());
  ini.WriteBool("Others", "Readings", MenuFReadings->isChecked());
  if (ReadingsNoted) ini.WriteBool("Others", "ReadingsNote", true);
  // Written once the person has turned the check on: a settings file that
  // never had it stays as it was.
  if (MenuFUpdateCheck->isChecked() || ini.ReadBool("Update", "Check", false))
    ini.WriteBool("Update", "Check", MenuFUpdateCheck->isChecked());
  if (!LastUpdateCheck.empty()) ini.WriteString("Update", "LastCheck", LastUpdateCheck);

  ini.UpdateFile();
}
