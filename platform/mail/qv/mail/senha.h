#pragma once
// The e-mail account's password as the database keeps it (REG_EMAIL.SENHA_ID): sealed
// with AES-256-GCM under a random key of the database (table CHAVE_PROTECAO, written at
// first use). Only the senders, at the moment they log in, turn it back into the clear
// password; nothing shows or logs it.
#include <QString>

namespace qv::db { class Connection; }

namespace qv::mail {

// The stored form of `senhaClara` ("QVP1:" + base64 of nonce, sealed text and tag); a new
// nonce each time. An empty password stays empty.
QString protegerSenha(qv::db::Connection &c, const QString &senhaClara);

// The clear password behind a stored value. A value that is not a protected one is a
// password stored in clear by an earlier version: it is returned as it is (the account
// window protects it at its next save). A protected value that cannot be opened (another
// database's key, damaged text) gives an empty password.
QString recuperarSenha(qv::db::Connection &c, const QString &armazenada);

// True for a value protegerSenha wrote.
bool senhaProtegida(const QString &armazenada);

} // namespace qv::mail
