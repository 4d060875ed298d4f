# Debian packages the build and the tests need; sourced by sorla.sh and test.sh.
SORLA_BUILD_PACKAGES=(
    g++ cmake ninja-build ccache pkg-config lld
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libssl-dev zlib1g-dev libjpeg-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qtkeychain-qt6-dev
    qt6-webengine-dev qt6-pdf-dev
    libical-dev
    libpff-dev libbfio-dev
    libhunspell-dev libmythes-dev hunspell-en-us mythes-en-us
    fonts-noto-cjk fonts-noto-color-emoji   # CJK and emoji text: the font fallback takes them
)
SORLA_TEST_PACKAGES=(
    openssl
    dovecot-imapd dovecot-pop3d
    python3-icalendar python3-dateutil procmail python3-vobject python3-ldap
    html2text
    qprint sharutils
    maildrop mpack
    python3-cryptography dbus-daemon gnome-keyring libsecret-tools
    python3-aiosmtpd
    inn2
    python3-pyftpdlib python3-openssl
    desktop-file-utils xdg-utils
    inotify-tools e2fsprogs
    python3-dbusmock libglib2.0-bin
    fontconfig fonts-liberation fonts-dejavu
    hyperfine rsync
    poppler-utils
    libxml2-utils
    remind
    pff-tools pst-utils
    hunspell hunspell-fr unrtf
    xvfb xauth openbox x11-utils xdotool
)

# Installs only the packages that are not installed yet, so a second run
# touches nothing.
sorla_install_packages() {
    local missing=()
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
        || sorla_repair_inn2
}

# inn2's configure step refuses a host name without a domain ("the FQDN of the
# server contains invalid characters"); give it one and configure again.
sorla_repair_inn2() {
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    [ -f /etc/news/inn.conf ] || return 1
    grep -q '^domain:' /etc/news/inn.conf \
        || echo 'domain:                      localdomain' | $sudo tee -a /etc/news/inn.conf >/dev/null
    DEBIAN_FRONTEND=noninteractive $sudo dpkg --configure -a >/dev/null
}
