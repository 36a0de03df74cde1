// brevanto-cli: searches, normalises and imports postal data from the
// terminal, on the same data files as the window.
#include <string>

#include "cli/Commands.h"
#include "cli/Output.h"

namespace {

const char kHelp[] = R"HELP(Usage:
  brevanto-cli search [--data DIR] [--mode M] [--scope S] [--variants] [--no-readings]
                      [--show-reading] [--cp932] QUERY
  brevanto-cli search [--data DIR] [--mode M] [--scope S] [--variants] [--no-readings]
                      [--show-reading] [--cp932] --batch
  brevanto-cli resolve [--data DIR] [--cp932] ADDRESS
  brevanto-cli resolve [--data DIR] [--field N] [--cp932] --batch
  brevanto-cli fill [--data DIR] [--address COLUMN[,COLUMN...]] [--code COLUMN]
                    [--header-row N | --no-header] [--in MUNICIPALITY]
                    [--sheet NAME] [--output FILE]
                    [--format csv|csv-sjis|tsv|xlsx] [--split] [--barcode] FILE
  brevanto-cli barcode [--data DIR] [--bars] ADDRESS [CODE]
  brevanto-cli barcode [--data DIR] [--bars] --batch
  brevanto-cli labels [--data DIR] [--sheet SHEET] [--name-column COLUMN]
                      [--honorific auto|様|御中] [--start N] [--include-unchecked]
                      [--list-sheet NAME] --output FILE.pdf LIST
  brevanto-cli normalize [--kind K] [--cp932] TEXT
  brevanto-cli import [--data DIR] [--area KEN_ALL.CSV] [--org JIGYOSYO.CSV]
  brevanto-cli update [--data DIR] [--area-url URL] [--org-url URL]
                      [--allow-older] [--time-limit SECONDS]
  brevanto-cli info [--data DIR]
  brevanto-cli --help
  brevanto-cli --version

Looks up Japanese postal codes in the data files KadrelA.txt (area codes) and
KadrelO.txt (codes of large organizations).

search     Prints the matching lines "CODE ADDRESS [NAME]", sorted, one a line.
  --data DIR   folder of the data files (default: see FILES below)
  --mode M     0 or all (default): code, address and name
               1 or address: the address
               2 or org: the organization's name (organization codes only)
               3 or code3, 4 or code5, 5 or code7: the first 3, 5 or 7
               digits of the code (the query must have that many;
               "〒105-0011" and "105-0011" count as 1050011)
  --scope S    1 or area, 2 or org, 3 or both (default)
  --variants   also match spelling variants: ケ, ヶ and が; の, ノ and 之;
               old and new forms of kanji such as 髙 and 高, 澤 and 沢
  --no-readings  match the text only: by default a query written in kana
               (しぶや, シブヤ, ｼﾌﾞﾔ) or in Latin letters (shibuya, Shibuya-ku,
               Ōdōri), digits allowed (kita10jonishi), also finds the records
               whose reading holds it, in the modes all, address (the area's
               reading) and org (the organization's), where the import kept
               the readings
  --show-reading  add the record's reading (full-width katakana) as a
               last field after a tab
  --cp932      the query and the output are raw CP932 bytes instead of
               UTF-8 text
  --batch      read the queries from standard input, one a line (a line
               ends with CR LF, LF or CR); for each, print "= RESULT COUNT"
               and then its COUNT lines. RESULT is the search's result
               code: 0 searched; 3 a mode outside 0-5; 4 a scope outside
               1-3; 5 a query without the code mode's length; 8 the org
               mode without the organization records in the scope
  --           ends the options: what follows is the QUERY, even when it
               begins with "-"
  The query is normalised as the data is: full-width digits and letters
  match their ASCII forms, and "株式会社" matches "(株)". A data file whose
  number of lines does not fit its records is not searched (with a warning).
  Exit status: 0 lines found, 1 none, 2 an error: no data file could be
  loaded, the query was rejected (with --batch: every query was), or the
  output could not be written.

resolve    Reads ADDRESS as people write it (東京都千代田区丸の内1-9-1, or
           港区六本木6-10-1 六本木ヒルズ森タワー 38F) and prints the area
           code(s) that hold it, "CODE ADDRESS", the best first. With or
           without prefecture (also without 都/府/県), county, 〒 and code,
           大字/字, blanks; old and variant kanji (檜/桧, 瀧/滝, 塚) and
           katakana ニ ハ ロ エ カ for 二 八 口 工 力 anywhere; a town without its
           町 or 村, without the leading part of a compound name, or after a
           ward the data does not write, or in kana (まるのうち, 丸のうち);
           Kyoto's streets (四条通烏丸東入…);
           丁目 etc. in kanji or digits; block numbers as 3丁目1番1号, 3-1-1
           or 12番地の3; then building, floor (23階, 23F, 地下1階, B1F) and
           room. A municipality that a merger has ended is read as today's,
           and a note says so.
           Exact means exact: one record, and every named part of the
           address accounted for (prefecture, municipality, town, and nothing
           left but block numbers, building, floor, room, or a 小字 before a
           lot number). Otherwise every candidate is printed, the likeliest
           first (for a name that is no town, the municipality's own record
           last), and a note on standard error says why. A Japan Post digital
           address (A7E-2FK2) is recognised: only the postal service's online
           service resolves it.
  --data DIR   folder of the data files (default: see FILES below)
  --cp932      the address and the output are raw CP932 bytes
  --batch      read one address a line (CR LF, LF or CR) and write one line
               for each, in order, fields separated by a tab: the input line
               as it was, the code (candidates' codes joined by commas, the
               likeliest first; empty when nothing), exact, candidates or
               none, the (first) record's address, and a note (why not
               exact; an old address and what it is now)
  --field N    with --batch: the address is the N-th tab-separated field of
               each line (N a whole number from 1); the whole line comes
               back first
  --           ends the options: what follows is the ADDRESS
  Exit status: 0 one record holds it (--batch: some line found one), 3 only
  candidates, 1 nothing, 2 an error.

fill       Reads a list (a customer list, a member register) and writes it
           back with its postal codes filled in and checked: every row and
           field as it was, and four columns added at the end: 判定 (一致: the
           code given is the address's; 確定: no code given, the address has
           one; 不一致: the code given is not the address's; 候補: several
           records fit; 該当なし; 住所を補完: no address, filled from the code;
           不明な郵便番号: a code the data does not hold, and no address),
           郵便番号（結果） as NNN-NNNN, 住所（結果） (the address as the postal
           service writes it, then the block as N-N-N, building, floor,
           room), and 備考 (why: the town of a wrong code, the candidates).
           A code is corrected only where the address decides it; otherwise
           the row is flagged, never overwritten.
           FILE is CSV (RFC 4180), tab-separated text or an .xlsx workbook,
           in UTF-8 (with or without a byte-order mark) or CP932, found by
           itself; "-" reads CSV or TSV from standard input and writes to
           standard output. The header row is the one among the first 30 that
           names the columns (title and blank rows above it are written back
           as they were; names compare without blanks, any width); the
           address is the column named 住所, 所在地, address... (of several,
           such as 自宅住所 and 勤務先住所, the one most filled, and it is said;
           of two with the same name, the first that holds anything: never
           joined), with the columns after it whose header is merged into it
           or left empty while the rows hold values there (the block after
           the town); else the split columns 都道府県, 市区町村, 町域, 番地,
           建物... joined in order, never a column named for a code, ID,
           number, reading or phone; the code is the column named 郵便番号, 〒,
           zip, postal...; else the columns whose values look like addresses
           and codes (bare 7 digits only when they are the codes of the
           rows' towns; never a column named 電話, TEL, FAX, ID, 番号 or No).
           An address that names no prefecture nor municipality is completed
           by the row's own 都道府県 and 市区町村 columns when it has them (when
           they name another place, 備考 says so and the row is 候補), else
           read first in the municipality of the row's code, else of the list.
  --data DIR     folder of the data files (default: see FILES below)
  --address COLUMN[,COLUMN...]  the address column(s), by header name or by
                 number from 1, joined in the order given
  --code COLUMN  the postal-code column, by header name or number
  --header-row N the header is row N (from 1); the rows above it are kept
  --no-header    the first row is a row of data
  --in MUNICIPALITY  the list's own municipality (岐阜県高山市): rows that name
                 none and give no usable code are read there first (by
                 default, the one where most of the first 200 rows lie)
  --sheet NAME   the sheet of a workbook (default: the active sheet, the one
                 it opens on; when that holds no list and exactly one other
                 visible sheet does, that one, named in the summary)
  --output FILE  where to write (default: NAME_郵便番号.EXT beside the input);
                 never the input itself. The file appears whole or not at all
  --format F     csv, csv-sjis (CP932), tsv or xlsx; by default the kind the
                 extension of --output names, else the input's. Text keeps the
                 input's encoding (UTF-8 with a byte-order mark for UTF-8 and
                 workbooks, CP932 for CP932, but UTF-8 with a warning when a
                 field needs a character CP932 lacks) and CR LF line ends
  --split        also add 都道府県, 市区町村, 町域 and 番地以降
  --barcode      also add バーコード情報, last: the customer barcode's data as
                 label programs take it, the code's 7 digits and the address
                 number with nothing between, uncut (10000131-3-2-503;
                 1008798 for an organisation's own code); only where the code
                 is certain (一致, 確定, an organisation's 住所を補完), else
                 empty and 備考 says why
  A summary goes to standard error: the header row and the columns read,
  the list's municipality, the rows, the count of each 判定, the data's
  date, and a hint to name the columns when most rows are 不一致 or 該当なし; a progress bar too when it is a terminal and the list is long.
  Exit status: 0 every row is 一致, 確定 or 住所を補完; 3 some row needs a
  person; 2 an error (a file that is not a table, an unterminated quote:
  named with its line; nothing is written then).

barcode    Prints the customer barcode's data (カスタマバーコード) of ADDRESS, by
           the postal service's 郵便番号・バーコードマニュアル: "code", "number"
           (住所表示番号, taken from what follows the town), "data" (the 20
           characters, control codes written CC1..CC8) and "check", one a
           line. The address's code when it decides one, else CODE (one of
           the address's codes). An organisation's own code gives the code
           and 13 CC4; a post-office box group code (***-8691) the box number
           after 私書箱; a representative code (以下に掲載がない場合) none. The
           readings taken where the manual is silent are in the manual page.
  --data DIR   folder of the data files (default: see FILES below)
  --bars       also print "bars": the 67 bars as 1 long, 2 semi-long up, 3
               semi-long down, 4 timing, start and stop included
  --batch      read an address a line (its code after a tab when given);
               write one line for each, fields separated by a tab: the
               address and code as read, the code used, the number, the data,
               the check character, (--bars) the bars, and why none
  Exit status: 0 a barcode (--batch: some line has one), 3 the address is
  found but gets none (why on standard error), 1 nothing found, 2 an error.

labels     Writes the address labels of a filled list (fill's output: its
           columns 判定, 郵便番号（結果）, 住所（結果）, and バーコード情報 when
           filled with --barcode) as a PDF file of A4 label sheets: one label
           a row whose code is settled (一致, 確定, 住所を補完, 確認済み), with 〒
           and the code, the address in two lines at most (folded before the
           building, the block numbers or after the municipality; shrunk or
           narrowed, never cut), the name with 様 or 御中, and the customer
           barcode under it at the postal service's size (8 to 10 point, 2 mm
           clear around it). The face is Noto Sans CJK JP, embedded.
  --data DIR     folder of the data files, for the barcodes of a list filled
                 without --barcode (default: see FILES below)
  --output FILE  the PDF file (required); it appears whole or not at all
  --sheet SHEET  12 (2 x 6 labels of 86.4 x 42.3 mm), 18 (3 x 6, 70 x 42.3),
                 21 (3 x 7, 70 x 38.1), 24 (3 x 8, 70 x 33.9; the default), or
                 COLUMNSxROWS,WIDTHxHEIGHT,LEFT,TOP[,COLUMNGAP,ROWGAP] in mm
                 ("4x10,48.5x25.4,8,21.5"); labels narrower than 67.9 mm get no
                 barcode, and it is said
  --name-column COLUMN  the name's column, by header name or number from 1
                 (default: the one named 宛名, 氏名, 名前, 会社名...; 姓 and 名
                 joined)
  --honorific H  auto (default: 御中 after a company or another body, 様
                 after a person), 様 or 御中
  --start N      the first label used on the first sheet (from 1, across)
  --include-unchecked  also the rows 要確認 (候補, 不一致, 該当なし, 不明な
                 郵便番号), without a barcode
  --list-sheet NAME  the sheet of a workbook (default: the one it opens on)
  A summary goes to standard error: labels, sheets, the name column, the
  rows left out, the labels without a barcode and why. The labels are drawn
  by the program brevanto-labels (beside brevanto-cli, or in
  PREFIX/libexec/brevanto), which this runs.
  Exit status: 0 written, 2 an error (nothing is written then).

normalize  Prints TEXT in its normalised form.
  --kind K     2 (default): organization text; 1: area text
  --cp932      TEXT and the output are raw CP932 bytes
  --           ends the options: what follows is the TEXT

import     Converts the postal service's CSV files into the data files.
  --data DIR   folder to write KadrelA.txt and KadrelO.txt (default: see
               FILES below)
  --area FILE  KEN_ALL.CSV (area codes), its archive ken_all.zip, or the
               UTF-8 edition utf_ken_all.csv or utf_ken_all.zip
  --org FILE   JIGYOSYO.CSV (codes of large organizations) or jigyosyo.zip
  The archives need not be unpacked. The date of the data (when the postal
  service last changed the CSV file) is kept in KadrelD.txt. The data files
  there are replaced even when they cannot be read. After the area file,
  the index of its towns that resolve reads is written as KadrelAT.bin
  (when it cannot be, a warning says so and resolve builds the index each
  time). One import at a time runs in a folder; a second one fails.
  Exit status: 0 a data file written, 1 none, 2 an error.

update     Fetches the postal service's current files and imports them, in
           one step. It asks the server first whether each file changed since
           the data was made from it (If-None-Match / If-Modified-Since, kept
           in KadrelU.txt beside the data files) and downloads only what did.
           An archive is checked (a zip holding the expected CSV, within the
           import's size limits) before the import replaces any data file.
           It sends nothing but the request (the address, "brevanto/VERSION"
           as the program, and those two headers).
  --data DIR      folder of the data files (default: see FILES below)
  --area-url URL  the area codes (default: the postal service's UTF-8
                  edition, https://www.post.japanpost.jp/zipcode/dl/utf/zip/
                  utf_ken_all.zip); http:// also, for a mirror; "" skips it
  --org-url URL   the organizations (default: https://www.post.japanpost.jp/
                  zipcode/dl/jigyosyo/zip/jigyosyo.zip); not both empty
  --allow-older   take an archive of an older month than the data's, which
                  is refused otherwise; the output says "rolled back: ..."
  --time-limit SECONDS
                  the longest each download may take (default 600)
  An update is a new month of the same country, or nothing: a set of an
  older month, or with fewer than half or more than one and a half times the
  records of the data it replaces, or far fewer or more than the whole
  country (below 50,000 areas or 8,000 organizations, above 250,000 or
  45,000), is refused before anything is written. Redirects stay on https://
  (an http:// address given may go to either, and the output says "over
  unencrypted http"). A failure (no network, a name that does not resolve, a
  server that does not answer, an error status, a download cut off, too
  large or past the time limit, a web page where an archive was expected, a
  redirect loop or to another kind of address, a TLS error, a set refused, a
  data file or its readings that cannot be written) is one Japanese sentence
  on standard error; the data files stay as they were, except a set written
  before a later file failed, which the next update fetches again.
  Ctrl-C, SIGTERM or SIGHUP removes the download under way.
  BREVANTO_UPDATE_TIMEOUT=SECONDS sets how long to wait for the connection
  and for a stalled answer (default 30 and 60).
  Exit status: 0 updated or already current, 2 an error.

info       Prints one line per data file, fields separated by a tab: "area"
           or "org", the record count (or "missing", "status-6"/"status-7"
           for a file with a broken line count, "not-loaded" for the
           organization file behind a broken area file), the data's date as
           YYYY-MM-DD or "unknown", and the data file's path.
  --data DIR   folder of the data files (default: see FILES below)
  Exit status: 0 a data file loaded, 1 none, 2 an error.

FILES
  Run from its build folder or a folder of its own, brevanto-cli keeps the
  data files beside itself. Installed (as PREFIX/bin/brevanto-cli), it reads
  them from $XDG_DATA_HOME/brevanto (~/.local/share/brevanto) once that
  folder holds data files, else the ones installed in PREFIX/share/brevanto;
  an import or update writes into $XDG_DATA_HOME/brevanto, making it when
  needed.

Every command exits with status 2 when its output cannot be written.
)HELP";

// Options that answer at once, whatever else is given. Only the arguments
// before "--" count: after it, "-h" is a query like any other.
enum class Answer { None, Help, Version };

Answer AnswerAsked(const brevanto::cli::Args& args) {
  for (const auto& a : args) {
    if (a == "--") break;
    if (a == "--help" || a == "-h") return Answer::Help;
    if (a == "--version") return Answer::Version;
  }
  return Answer::None;
}

int Run(brevanto::cli::Args args) {
  using namespace brevanto::cli;
  if (args.empty()) {
    PrintError(kHelp);
    return kExitError;
  }
  if (args[0] == "help") args[0] = "--help";
  switch (AnswerAsked(args)) {
    case Answer::Help:
      Print(kHelp);
      return kExitFound;
    case Answer::Version:
      Print("brevanto-cli " BREVANTO_VERSION "\n");
      return kExitFound;
    case Answer::None:
      break;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  try {
    if (command == "search") return RunSearch(args);
    if (command == "normalize") return RunNormalize(args);
    if (command == "import") return RunImport(args);
    if (command == "info") return RunInfo(args);
    if (command == "resolve") return RunResolve(args);
    if (command == "fill") return RunFill(args);
    if (command == "barcode") return RunBarcode(args);
    if (command == "update") return RunUpdate(args);
    if (command == "labels") return RunLabels(args);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  return Fail("unknown command \"" + command + "\" (see brevanto-cli --help)");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace brevanto::cli;
  return FinishOutput(Run(Args(argv + 1, argv + argc)));
}
