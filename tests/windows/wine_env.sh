# Sourced by the scripts that set up Wine for the tests.

# Wine in the prefix $1, kept quiet: no debug output, no .NET or web engine installers, no
# desktop menu entries for the prefix.
quiet_wine() {
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
}

# Windows drawn, framed and placed by Wine itself, as Windows does: left to a window manager that
# is not there, Wine would wait two seconds for it each time a window closes.
wine_draws_its_windows() {
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null
}
