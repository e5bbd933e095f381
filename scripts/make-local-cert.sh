#!/usr/bin/env bash
# Usage: make-local-cert.sh DIR
#
# Makes a throwaway CA and a localhost server certificate in DIR, and an NSS
# database that trusts only that CA:
#   DIR/ca.pem, DIR/ca-key.pem      the CA (key mode 600)
#   DIR/cert.pem, DIR/key.pem       server certificate for localhost, 127.0.0.1, ::1
#   DIR/home/.pki/nssdb             NSS db with the CA trusted for TLS server auth
# Run a Chromium-based program (Qt WebEngine) with HOME=DIR/home and it trusts
# the local service. Rerunning replaces the certificates and the NSS db; the
# rest of DIR/home (browser profile data) and DIR/session-secret are kept.
set -euo pipefail

if [[ $# -ne 1 || -z "$1" ]]; then
    echo "usage: $0 DIR" >&2
    exit 2
fi
for tool in openssl certutil; do
    if ! command -v "$tool" >/dev/null; then
        echo "$0: '$tool' not found (Debian: apt-get install openssl libnss3-tools)" >&2
        exit 1
    fi
done

dir=$1
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
umask 077

work=$(mktemp -d "$dir/.make-cert.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Runs a command quietly, showing its output only if it fails.
quiet() {
    local out
    if ! out=$("$@" 2>&1); then
        echo "$0: failed: $*" >&2
        echo "$out" >&2
        return 1
    fi
}

cat >"$work/openssl.cnf" <<'EOF'
[req]
distinguished_name = dn
prompt = no

[dn]
CN = placeholder

[ca]
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash

[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost, IP:127.0.0.1, IP:::1
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid, issuer
EOF

# Build everything in the scratch dir first so a failure leaves the old set intact.
quiet openssl req -x509 -new -config "$work/openssl.cnf" -extensions ca \
    -newkey rsa:2048 -nodes -sha256 -days 7 \
    -subj "/O=Local Service Test/CN=Local Service Test CA" \
    -keyout "$work/ca-key.pem" -out "$work/ca.pem"
quiet openssl req -new -config "$work/openssl.cnf" \
    -newkey rsa:2048 -nodes -sha256 \
    -subj "/O=Local Service Test/CN=localhost" \
    -keyout "$work/key.pem" -out "$work/server.csr"
quiet openssl x509 -req -in "$work/server.csr" -sha256 -days 5 \
    -CA "$work/ca.pem" -CAkey "$work/ca-key.pem" -set_serial "0x$(openssl rand -hex 16)" \
    -extfile "$work/openssl.cnf" -extensions server -out "$work/cert.pem"
quiet openssl verify -CAfile "$work/ca.pem" -purpose sslserver "$work/cert.pem"

mkdir -p "$work/nssdb"
quiet certutil -N -d "sql:$work/nssdb" --empty-password
quiet certutil -A -d "sql:$work/nssdb" -n "Local Service Test CA" -t "C,," -i "$work/ca.pem"

chmod 644 "$work/ca.pem" "$work/cert.pem"
chmod 600 "$work/ca-key.pem" "$work/key.pem"
for f in ca.pem ca-key.pem cert.pem key.pem; do
    mv -f "$work/$f" "$dir/$f"
done
mkdir -p "$dir/home/.pki"
rm -rf "$dir/home/.pki/nssdb"
mv "$work/nssdb" "$dir/home/.pki/nssdb"

echo "made $dir/cert.pem (CA $dir/ca.pem, NSS db $dir/home/.pki/nssdb)" >&2
