# The environment of Wine, sourced by ./tavena, ./test and wine-prefix.sh
# (WINEPREFIX is set by the caller). Wine maps Windows file names to the
# host's through the locale's character set: without a locale (LANG and
# LC_* unset, or C/POSIX) every name with a letter outside ASCII ("Übersicht
# lang.txt") fails. Such a host gets C.UTF-8, which every Debian has; a
# locale of the user's own is kept.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
case "${LC_ALL:-${LC_CTYPE:-${LANG:-}}}" in
    "" | C | POSIX) export LC_ALL=C.UTF-8 ;;
esac
