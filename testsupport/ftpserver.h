#pragma once

// The local FTP server of the tests (run with /usr/bin/python3 by LocalServer): a folder
// and one account, arguments <root> <user>, the password in ZY_TEST_FTP_PASSWORD.
// "--no-mlsd" makes it an older server that knows LIST only; "--tls <file>" makes it
// FTPS only, with a certificate for 127.0.0.1 written to <file> for the client.
namespace zy::test {

inline const char *const kFtpServerScript = R"PY(
import logging, os, sys, threading
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

logging.disable(logging.CRITICAL)
root, user = sys.argv[1], sys.argv[2]
authorizer = DummyAuthorizer()
authorizer.add_user(user, os.environ["ZY_TEST_FTP_PASSWORD"], root, perm="elr")

Base = FTPHandler
if "--tls" in sys.argv:
    # FTPS only, with a certificate made here for 127.0.0.1 (its file for the client).
    from OpenSSL import crypto
    from pyftpdlib.handlers import TLS_FTPHandler, TLS_DTPHandler
    key = crypto.PKey()
    key.generate_key(crypto.TYPE_RSA, 2048)
    cert = crypto.X509()
    cert.get_subject().CN = "127.0.0.1"
    cert.set_serial_number(1)
    cert.gmtime_adj_notBefore(-60)
    cert.gmtime_adj_notAfter(3600)
    cert.set_issuer(cert.get_subject())
    cert.set_pubkey(key)
    cert.add_extensions([crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
                         crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE")])
    cert.sign(key, "sha256")
    certfile = sys.argv[sys.argv.index("--tls") + 1]
    with open(certfile + ".key", "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert) + crypto.dump_privatekey(crypto.FILETYPE_PEM, key))
    with open(certfile, "wb") as f:
        f.write(crypto.dump_certificate(crypto.FILETYPE_PEM, cert))

    class Data(TLS_DTPHandler):
        # A data connection stays readable while its handshake runs, or it is dropped.
        def readable(self):
            return self._ssl_accepting or self._ssl_want_read or super().readable()

    class TlsBase(TLS_FTPHandler):
        certfile = certfile + ".key"
        tls_control_required = True
        tls_data_required = True
        dtp_handler = Data
    Base = TlsBase

class Handler(Base):
    auth_failed_timeout = 0
    if "--no-mlsd" in sys.argv:
        proto_cmds = {k: v for k, v in Base.proto_cmds.items() if k not in ("MLSD", "MLST")}

Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)

def watch_stdin():
    sys.stdin.read()
    os._exit(0)

threading.Thread(target=watch_stdin, daemon=True).start()
server.serve_forever()
)PY";

} // namespace zy::test
