// kovani-sign: Ed25519 keys and signatures for update files.
//   kovani-sign keygen KEYFILE         new key pair; the secret seed goes to KEYFILE, the public key is printed
//   kovani-sign public KEYFILE         prints the public key of KEYFILE
//   kovani-sign sign KEYFILE FILE      writes FILE.sig (the detached signature, hex)
//   kovani-sign verify PUBLICKEY FILE  checks FILE.sig against the public key (hex)
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <cstdio>
#include <sodium.h>

namespace {

// Prints the message to stderr with the tool's prefix and returns 1, so callers can write "return
// fail(...)" as the exit status.
int fail(const char* message) {
    std::fprintf(stderr, "kovani-sign: %s\n", message);
    return 1;
}

// Fails only when the file cannot be opened; an empty file yields true and an empty out.
bool readFile(const QString& path, QByteArray& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    out = file.readAll();
    return true;
}

// QSaveFile replaces the path only on commit, so a failed save leaves any earlier file unchanged.
// For a secret, owner-only permissions are set before any bytes are written. The result is that of
// commit.
bool writeFile(const QString& path, const QByteArray& bytes, bool secret) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (secret) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    return file.commit();
}

// The key file holds the 32-byte seed in hex; the key pair is derived from it.
bool loadKeyPair(const QString& path, unsigned char pk[crypto_sign_PUBLICKEYBYTES],
                 unsigned char sk[crypto_sign_SECRETKEYBYTES]) {
    QByteArray text;
    if (!readFile(path, text)) return false;
    // trimmed drops the newline that keygen writes; anything that does not decode to exactly
    // crypto_sign_SEEDBYTES bytes is refused.
    const QByteArray seed = QByteArray::fromHex(text.trimmed());
    if (seed.size() != crypto_sign_SEEDBYTES) return false;
    return crypto_sign_seed_keypair(pk, sk, reinterpret_cast<const unsigned char*>(seed.constData())) == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    // libsodium must be initialised before the random bytes and the signing below.
    if (sodium_init() < 0) return fail("libsodium cannot start");
    const QByteArray command = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];

    if (command == "keygen" && argc == 3) {
        unsigned char seed[crypto_sign_SEEDBYTES];
        // The seed is random, and the key pair is derived from it just as loadKeyPair derives it
        // later.
        randombytes_buf(seed, sizeof seed);
        crypto_sign_seed_keypair(pk, sk, seed);
        const QByteArray hex = QByteArray(reinterpret_cast<const char*>(seed), sizeof seed).toHex() + '\n';
        // The stack copy of the seed is zeroed once its hex form has been built.
        sodium_memzero(seed, sizeof seed);
        if (!writeFile(QString::fromLocal8Bit(argv[2]), hex, true)) return fail("cannot write the key file");
        std::printf("%s\n", QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toHex().constData());
        return 0;
    }
    if (command == "public" && argc == 3) {
        if (!loadKeyPair(QString::fromLocal8Bit(argv[2]), pk, sk)) return fail("cannot read the key file");
        std::printf("%s\n", QByteArray(reinterpret_cast<const char*>(pk), sizeof pk).toHex().constData());
        return 0;
    }
    if (command == "sign" && argc == 4) {
        if (!loadKeyPair(QString::fromLocal8Bit(argv[2]), pk, sk)) return fail("cannot read the key file");
        QByteArray data;
        if (!readFile(QString::fromLocal8Bit(argv[3]), data)) return fail("cannot read the file to sign");
        unsigned char sig[crypto_sign_BYTES];
        // No length is asked for because a detached signature is always crypto_sign_BYTES long,
        // which is 128 hex digits in the .sig file.
        crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.constData()),
                             quint64(data.size()), sk);
        // The secret key is wiped from the stack as soon as the signature is made.
        sodium_memzero(sk, sizeof sk);
        const QByteArray hex = QByteArray(reinterpret_cast<const char*>(sig), sizeof sig).toHex() + '\n';
        if (!writeFile(QString::fromLocal8Bit(argv[3]) + QStringLiteral(".sig"), hex, false))
            return fail("cannot write the signature");
        return 0;
    }
    if (command == "verify" && argc == 4) {
        const QByteArray key = QByteArray::fromHex(QByteArray(argv[2]));
        QByteArray data, sigText;
        // A public key is 32 bytes, so anything but 64 decodable hex digits is refused before any
        // file is read.
        if (key.size() != crypto_sign_PUBLICKEYBYTES) return fail("the public key is 64 hex digits");
        if (!readFile(QString::fromLocal8Bit(argv[3]), data) ||
            !readFile(QString::fromLocal8Bit(argv[3]) + QStringLiteral(".sig"), sigText))
            return fail("cannot read the file or its signature");
        const QByteArray sig = QByteArray::fromHex(sigText.trimmed());
        // The length check comes first, so verification never reads a signature shorter than
        // crypto_sign_BYTES.
        if (sig.size() != crypto_sign_BYTES ||
            crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(sig.constData()),
                                        reinterpret_cast<const unsigned char*>(data.constData()),
                                        quint64(data.size()),
                                        reinterpret_cast<const unsigned char*>(key.constData())) != 0)
            return fail("the signature does not verify");
        std::printf("good signature\n");
        return 0;
    }
    // An unknown command or a wrong argument count prints the usage and exits with 2, apart from
    // the 1 of the other failures.
    std::fprintf(stderr, "usage: kovani-sign keygen KEYFILE | public KEYFILE | sign KEYFILE FILE | verify PUBLICKEY FILE\n");
    return 2;
}
