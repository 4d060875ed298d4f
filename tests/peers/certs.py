"""Makes the test certificate authority and certificates with the openssl tool:
server.pem (localhost, 127.0.0.1, ::1, signed by ca.pem), wrong.pem (signed,
for wrong.example only) and self.pem (self-signed, for localhost).
Usage: certs.py <folder>"""
import os
import subprocess
import sys

KEY = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def signed(folder, name, cn, alt):
    openssl("req", *KEY, "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + cn, cwd=folder)
    with open(os.path.join(folder, name + ".ext"), "w") as ext:
        ext.write("basicConstraints=CA:FALSE\nsubjectAltName=%s\nextendedKeyUsage=serverAuth\n" % alt)
    openssl("x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-days", "3", "-out", name + ".pem", "-extfile", name + ".ext", cwd=folder)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    openssl("req", "-x509", *KEY, "-keyout", "ca.key", "-out", "ca.pem", "-days", "3",
            "-subj", "/CN=Sorla Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    signed(folder, "server", "localhost", "DNS:localhost,IP:127.0.0.1,IP:::1")
    signed(folder, "wrong", "wrong.example", "DNS:wrong.example")
    openssl("req", "-x509", *KEY, "-keyout", "self.key", "-out", "self.pem", "-days", "3",
            "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1", cwd=folder)
    for name in os.listdir(folder):
        os.chmod(os.path.join(folder, name), 0o644)


if __name__ == "__main__":
    main()
