#pragma once
// A refusal of the sale-closing checks: the message, the field that takes the focus (the
// window's object name) and how it is shown.
#include <QString>

namespace qv::sales {

struct Recusa
{
    enum class Caixa { Aviso, Erro };
    QString mensagem;
    QString foco;
    Caixa caixa = Caixa::Aviso;
    QString titulo = QStringLiteral("QUORVEL");
    bool operator==(const Recusa &) const = default;
};

} // namespace qv::sales
