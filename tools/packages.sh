# Installs the Debian packages that building, running and testing need,
# skipping apt-get entirely when they are all there already.

# What building and running the two programs needs.
BREVANTO_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev qt6-translations-l10n
  fonts-noto-cjk
  unzip libminizip-dev libdeflate-dev
  libexpat1-dev  # reading .xlsx lists (minizip and expat write them too)
  libcurl4-openssl-dev ca-certificates  # update: HTTPS with the system's certificates
)
# What the tests, the benchmarks, the sanitizer build, the fuzz targets and
# the check of the installed files add.
BREVANTO_TEST_PACKAGES=(
  libzip-dev
  libxlsxwriter-dev  # workbooks made as another program makes them
  libreoffice-calc-nogui  # a real spreadsheet program opens what fill writes
  libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth
  xdotool imagemagick  # typing into the window under Xvfb, and its screenshots (import)
  poppler-utils  # the labels' PDF read back: pdftoppm, pdftotext, pdffonts
  desktop-file-utils appstream
  python3 openssl  # the update tests' download server on 127.0.0.1 and its certificate
)

# Installs BREVANTO_PACKAGES and any packages given as arguments.
brevanto_install_packages() {
  local missing=()
  for p in "${BREVANTO_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
