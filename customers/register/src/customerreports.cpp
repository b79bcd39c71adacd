#include "qv/customers/register/customerreports.h"

namespace qv::customers {

using qv::report::Report;
using qv::report::SysData;
using qv::report::VectorRowSource;

QString tipoPessoaImpresso(const QString &tipo)
{
    if (tipo == QLatin1String("F"))
        return QStringLiteral("FÍSICA");
    if (tipo == QLatin1String("J"))
        return QStringLiteral("JURÍDICA");
    return QStringLiteral(" ");
}

namespace {

void cabecalho(Report &r, const QString &nomeEmpresa, const QString &empresa, const QString &titulo)
{
    auto &ph = r.pageHeader(74);
    ph.logo(0, 0, 110, 60).name(QStringLiteral("QRImage1"));
    ph.label(120, 2, 470, 20, empresa).name(nomeEmpresa).bold().size(15).center();
    ph.label(120, 28, 470, 20, titulo).bold().size(14).center();
    ph.sysData(600, 2, 118, 16, SysData::Date).prefix(QStringLiteral("Emissão: ")).size(11).alignRight();
    ph.sysData(600, 20, 118, 16, SysData::PageNumber).prefix(QStringLiteral("Pág.: ")).size(11).alignRight();
    ph.hline(0, 70, 718);
}

} // namespace

std::unique_ptr<Report> TRel_fichacli(const QVariantMap &linha, const QString &empresa)
{
    auto r = std::make_unique<Report>(QStringLiteral("Ficha do Cliente"));
    r->setPage(qv::report::PageSetup::a4().margins(10));
    QStringList colunas = linha.keys();
    std::vector<QVariant> valores;
    for (const QString &c : colunas)
        valores.push_back(linha.value(c));
    colunas << QStringLiteral("TIPO_IMPRESSO");
    valores.push_back(tipoPessoaImpresso(linha.value(QStringLiteral("TIPO_CLI")).toString().trimmed()));
    auto src = std::make_unique<VectorRowSource>(colunas);
    src->addRow(std::move(valores));
    r->setDataSource(std::move(src));

    cabecalho(*r, QStringLiteral("QRL_EMPRESACLI"), empresa, QStringLiteral("FICHA DO CLIENTE"));

    auto &d = r->detail(760);
    const qreal h = 17, passo = 22;
    qreal y = 4;
    // one line: pairs of (caption, field, caption width, value width)
    struct Par { const char *rotulo; const char *campo; qreal lw; qreal vw; const char *mascara = nullptr; };
    auto linhaDe = [&](std::initializer_list<Par> pares) {
        qreal x = 0;
        for (const Par &p : pares) {
            d.label(x, y, p.lw, h, QString::fromUtf8(p.rotulo)).bold().size(11);
            auto &f = d.field(x + p.lw, y, p.vw, h, QString::fromLatin1(p.campo)).size(11).clipped();
            if (p.mascara)
                f.mask(QString::fromLatin1(p.mascara));
            x += p.lw + p.vw + 8;
        }
        y += passo;
    };
    linhaDe({{"CÓDIGO:", "COD_CLI", 60, 70, "#00000"}, {"NOME:", "NOME_CLI", 48, 520}});
    linhaDe({{"NASCIMENTO:", "DATANASC_CLI", 90, 90, "dd/MM/yyyy"}, {"CADASTRO:", "DATACAD_CLI", 80, 90, "dd/MM/yyyy"},
             {"TIPO:", "TIPO_IMPRESSO", 44, 100}});
    linhaDe({{"END.:", "END_CLI", 44, 440}, {"Nº", "NUM_CLI", 24, 90}});
    linhaDe({{"COMPLEMENTO:", "COMPL_CLI", 100, 250}, {"BAIRRO:", "BAIRRO_CLI", 60, 290}});
    linhaDe({{"CIDADE:", "CIDADE_CLI", 60, 330}, {"UF:", "ESTADO_CLI", 28, 40}, {"CEP:", "CEP_CLI", 38, 100}});
    linhaDe({{"CPF/CNPJ:", "CPFCNPJ_CLI", 76, 140}, {"RG/INSCR. EST.:", "RG_INSC_CLI", 120, 200}});
    linhaDe({{"OUTRO DOCUMENTO:", "OUTRODOC_CLI", 140, 300}, {"EST. CIVIL:", "ESTCIVIL_CLI", 84, 110}});
    linhaDe({{"NOME DO PAI:", "PAI_CLI", 100, 600}});
    linhaDe({{"NOME DA MÃE:", "MAE_CLI", 100, 600}});
    linhaDe({{"CÔNJUGE:", "CONJ_CLI", 76, 330}, {"FONE 1:", "FONE1CONJ_CLI", 56, 100}, {"FONE 2:", "FONE2CONJ_CLI", 56, 100}});
    linhaDe({{"PROFISSÃO:", "PROF_CLI", 86, 260}, {"ONDE TRABALHA:", "TRAB_CLI", 116, 250}});
    linhaDe({{"TEMPO TRABALHO:", "TEMPOTRAB_CLI", 124, 150}, {"RENDA:", "RENDA_CLI", 56, 120, "#,##0.00"},
             {"FONE TRABALHO:", "FONETRAB_CLI", 112, 120}});
    linhaDe({{"E-MAIL:", "E_MAIL_CLI", 60, 650}});
    linhaDe({{"1º FONE:", "FONE1_CLI", 64, 150}, {"2º FONE:", "FONE2_CLI", 64, 150}, {"3º FONE:", "FONE3_CLI", 64, 150}});
    linhaDe({{"LIMITE CRÉDITO:", "LIMITECRED_CLI", 120, 130, "#,##0.00"},
             {"CRÉD. DISPONÍVEL:", "SALDO_CRED", 136, 130, "#,##0.00"}});
    linhaDe({{"REF. PESSOAL:", "REF_PES1_CLI", 104, 420}, {"FONE:", "REF_PES1_FONE_CLI", 44, 130}});
    linhaDe({{"REF. COMERCIAL:", "REF_COM1_CLI", 120, 404}, {"FONE:", "REF_COM1_FONE_CLI", 44, 130}});
    linhaDe({{"Apelido/Fantasia", "NOMEFANT_CLI", 130, 400}});
    linhaDe({{"DIRETOR/PRESIDENTE:", "DIRPRES_CLI", 150, 400}});
    linhaDe({{"GERENTE P/CONTATO:", "GERENTE_CLI", 150, 400}});
    linhaDe({{"QUALIFICAÇÃO:", "QUALIF_CLI", 110, 300}});
    d.label(0, y, 110, h, QStringLiteral("OBSERVAÇÃO:")).bold().size(11);
    d.field(110, y, 608, 17 * 12, QStringLiteral("OBS_CLI")).size(11).wrap().stretch();
    return r;
}

} // namespace qv::customers
