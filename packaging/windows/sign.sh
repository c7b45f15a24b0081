#!/usr/bin/env bash
# Signs the Windows executable $1 in place (Authenticode, with osslsigncode) when
# PEBBLENOOK_SIGN_CERT and PEBBLENOOK_SIGN_KEY name a certificate and its private key: PEM files,
# or one PKCS#12 file (.p12 or .pfx) named by both. PEBBLENOOK_SIGN_PASSWORD is the key's
# password, if it has one; PEBBLENOOK_SIGN_TIMESTAMP an RFC 3161 time-stamp server, if any.
# Without the certificate and key it leaves the file alone.
set -euo pipefail
file=$1
cert=${PEBBLENOOK_SIGN_CERT:-}
key=${PEBBLENOOK_SIGN_KEY:-}
[[ -n "$cert" && -n "$key" ]] || exit 0

case "$cert" in
*.p12 | *.pfx | *.P12 | *.PFX) with=(-pkcs12 "$cert") ;;
*) with=(-certs "$cert" -key "$key") ;;
esac
[[ -n "${PEBBLENOOK_SIGN_PASSWORD:-}" ]] && with+=(-pass "$PEBBLENOOK_SIGN_PASSWORD")
[[ -n "${PEBBLENOOK_SIGN_TIMESTAMP:-}" ]] && with+=(-ts "$PEBBLENOOK_SIGN_TIMESTAMP")
signed=$file.signed
osslsigncode sign "${with[@]}" -h sha256 -n Pebblenook -in "$file" -out "$signed" > /dev/null
mv -f "$signed" "$file"
echo "Signed $file"
