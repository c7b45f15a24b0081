# Sourced by the scripts that set up Wine for the tests.

# Wine in the prefix $1, kept quiet as quiet_wine.env says.
quiet_wine() {
    export WINEPREFIX=$1
    local pair
    while IFS= read -r pair; do
        [[ -z "$pair" || "$pair" == "#"* ]] || export "${pair?}"
    done < "$(dirname "${BASH_SOURCE[0]}")/quiet_wine.env"
}

# Windows drawn, framed and placed by Wine itself, as Windows does: left to a window manager that
# is not there, Wine would wait two seconds for it each time a window closes.
wine_draws_its_windows() {
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null
}
