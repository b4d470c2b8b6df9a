// Each accountant on the office server with a role of their own: an accountant sees and settles
// only the companies granted to them, an auditor reads and prints books that are not definitive
// and records nothing. The roles are created by `db papeis` as the office's administrator (the
// throwaway server's superuser) and used through the program as a person would, connecting as
// them: a superuser or the tables' owner would not be held by row-level security.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "ambiente.h"
#include "host/banco/motor.h"
#include "utilitarios.h"

namespace fs = std::filesystem;

namespace {

class PapeisNoServidor : public ::testing::Test {
 protected:
  void SetUp() override {
    servidor_ = ServidorDeTeste();
    if (servidor_.empty()) GTEST_SKIP() << "sem servidor (scripts/pg-teste.sh define LIVRO_ICMS_BANCO_TESTE)";
    dir_ = fs::temp_directory_path() / ("livro_papeis_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    uri_ = EsquemaNovo(servidor_);
    TQDConnection::Criar(uri_)->CarregarDemo();
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  TResultado Rodar(const std::string& argumentos) { return RodarPrograma(dir_, argumentos); }

  // A role new to the server (roles are the whole server's; the schema is the test's own) created
  // by `db papeis` with `opcoes`: the test's URI connecting as it instead of the administrator.
  std::string NovoPapel(const std::string& tipo, const std::string& opcoes, const std::string& resposta) {
    static int n = 0;
    papel_ = tipo + "_" + std::to_string(::getpid()) + "_" + std::to_string(++n);
    const TResultado r = Rodar("db papeis '" + uri_ + "' --criar-" + tipo + " " + papel_ + " " + opcoes);
    EXPECT_EQ(r.Codigo, 0) << r.Erro;
    EXPECT_EQ(r.Saida, "Papel " + tipo + " " + papel_ + ": " + resposta + "\n");
    const size_t ini = uri_.find("//") + 2, arroba = uri_.find('@', ini);
    return uri_.substr(0, ini) + papel_ + uri_.substr(arroba);
  }

  static int64_t Contar(banco::TBanco& db, const std::string& sql) { return db.execAndGet(sql).getInt64(); }

  // Rows of every table, as the administrator sees them.
  std::string LinhasPorTabela() {
    banco::TBanco db(uri_, banco::kEscrita);
    banco::TComando t(db, "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema()"
                          " AND table_type = 'BASE TABLE' ORDER BY 1");
    std::string r;
    while (t.executeStep()) {
      const std::string nome = t.getColumn(0).getString();
      r += nome + "=" + std::to_string(Contar(db, "SELECT COUNT(*) FROM " + nome)) + " ";
    }
    return r;
  }

  std::string servidor_, uri_, papel_;
  fs::path dir_;
};

// demo.sql: companies 1, 2, 6, 7, 8 and 66; company 1 holds establishments 1 and 2, company 2
// establishments 3 to 7. Entry documents: 41 of establishment 1 and 8 of establishment 2, so 49
// for company 1.
TEST_F(PapeisNoServidor, ContadorSoLeEApuraAsEmpresasLiberadas) {
  const std::string uri = NovoPapel("contador", "--empresas 1", "lê, apura e imprime empresa 1.");
  const std::string contador = papel_;
  {
    banco::TBanco db(uri, banco::kEscrita);
    EXPECT_EQ(Contar(db, "SELECT COUNT(*) FROM SC00_EMPRESA"), 1);
    EXPECT_EQ(Contar(db, "SELECT COUNT(*) FROM SC00_FILIAL"), 2);
    EXPECT_EQ(Contar(db, "SELECT COUNT(*) FROM ES02_ENTRADA"), 49);
    EXPECT_EQ(Contar(db, "SELECT COUNT(*) FROM ES02_ENTRADA WHERE IDFILIAL BETWEEN 3 AND 7"), 0);
    // Detail rows follow their document: every item it sees belongs to an entry it sees.
    EXPECT_EQ(Contar(db, "SELECT COUNT(*) FROM ES02_ENTRADADET D WHERE NOT EXISTS"
                         " (SELECT 1 FROM ES02_ENTRADA E WHERE E.IDENTRADA = D.IDENTRADA AND E.IDFILIAL IN (1, 2))"),
              0);
    // Nor can it grant itself another company, or write a row of one.
    try {
      db.exec("INSERT INTO HS_ACESSOEMPRESA (PAPEL, IDEMPRESA) VALUES ('" + contador + "', 2)");
      ADD_FAILURE() << "o contador liberou para si uma empresa";
    } catch (const banco::EMotor& e) {
      EXPECT_CONTEM(std::string(e.what()), "O papel " + contador + " do servidor não tem permissão para esta operação");
    }
    try {
      db.exec("INSERT INTO ES02_LIVROOBS (IDFILIAL, IMPOSTO, DATA, OBSERVACAO) VALUES (3, '2001', '2026-01-31', 'x')");
      ADD_FAILURE() << "o contador gravou num estabelecimento da empresa 2";
    } catch (const banco::EMotor& e) {
      EXPECT_CONTEM(std::string(e.what()), "O papel " + contador + " do servidor não tem acesso à empresa deste registro");
    }
    EXPECT_EQ(db.exec("UPDATE SC00_FILIAL SET NOME = 'x' WHERE IDEMPRESA = 2"), 0);
  }
  const std::string antes = LinhasPorTabela();
  TResultado r = Rodar("apurar --db '" + uri + "' --filial 3 --inicio 01/01/2026 --fim 31/01/2026");
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_CONTEM(r.Erro, "Estabelecimento não encontrado: 3 (não existe ou é de uma empresa não liberada ao papel " +
                            contador + " no servidor)");
  r = Rodar("lote --db '" + uri + "' --empresa 2 --inicio 01/01/2026 --fim 31/01/2026");
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_CONTEM(r.Erro, "na empresa 2 (ou a empresa 2 não está liberada ao papel " + contador + " no servidor).");
  EXPECT_EQ(LinhasPorTabela(), antes);

  r = Rodar("apurar --db '" + uri + "' --filial 1 --inicio 01/01/2026 --fim 31/01/2026 --impostos 2001");
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  // One tax record for the tax and period settled, also when nothing is due.
  banco::TBanco admin(uri_, banco::kEscrita);
  EXPECT_EQ(Contar(admin, "SELECT COUNT(*) FROM TR04_IMPOSTO WHERE IDFILIAL = 1 AND IMPOSTO = '2001'"
                          " AND INICIO = '2026-01-01' AND FIM = '2026-01-31'"),
            1);
}

// The auditor prints the book of a quarter (each month's credit balance carried into the next, as
// the settlement records and reads it) exactly as the administrator prints it, while nothing of
// the office changes; settling and a definitive book are refused before anything is written.
TEST_F(PapeisNoServidor, AuditorImprimeSemGravarENaoApura) {
  const std::string uri =
      NovoPapel("auditor", "--empresas 1,2", "lê empresas 1, 2 e imprime livros não definitivos; não grava nada.");
  const std::string auditor = papel_;
  const std::string antes = LinhasPorTabela();
  const std::string trimestre = " --filial 1 --inicio 01/01/2026 --fim 31/03/2026 --sim --saida ";
  TResultado r = Rodar("imprimir --db '" + uri + "'" + trimestre + "'" + (dir_ / "auditor.txt").string() + "'");
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  EXPECT_EQ(LinhasPorTabela(), antes);

  r = Rodar("apurar --db '" + uri + "' --filial 1 --inicio 01/01/2026 --fim 31/01/2026");
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_CONTEM(r.Erro, "O papel " + auditor + " do servidor só pode ler o escritório: a apuração do estabelecimento 1 "
                        "não foi feita e nada foi gravado.");
  r = Rodar("imprimir --db '" + uri + "'" + trimestre + "'" + (dir_ / "definitivo.txt").string() + "' --definitivo");
  EXPECT_EQ(r.Codigo, 1);
  EXPECT_CONTEM(r.Erro, "a impressão definitiva do livro do estabelecimento 1 não foi feita e nada foi gravado.");
  EXPECT_FALSE(fs::exists(dir_ / "definitivo.txt"));
  EXPECT_EQ(LinhasPorTabela(), antes);

  r = Rodar("imprimir --db '" + uri_ + "'" + trimestre + "'" + (dir_ / "administrador.txt").string() + "'");
  ASSERT_EQ(r.Codigo, 0) << r.Erro;
  EXPECT_NE(LinhasPorTabela(), antes);
  EXPECT_EQ(Ler(dir_ / "auditor.txt"), Ler(dir_ / "administrador.txt"));
}

}  // namespace

// A connection's password never reaches a message: masked where the target is shown, dropped where
// it is kept. Paths are left alone.
TEST(ServidorDoEscritorio, SenhaDaConexaoNuncaMostrada) {
  EXPECT_EQ(banco::TBanco::SemSenha("postgresql://ana:s3gr3d0@servidor:5432/escritorio?sslmode=require"),
            "postgresql://ana:***@servidor:5432/escritorio?sslmode=require");
  EXPECT_EQ(banco::TBanco::SemSenha("postgres://ana@servidor/escritorio?sslmode=require&password=x%40y&host=s"),
            "postgres://ana@servidor/escritorio?sslmode=require&password=***&host=s");
  EXPECT_EQ(banco::TBanco::SemSenha("postgresql://ana:s3gr3d0@servidor/escritorio?password=x&host=s", ""),
            "postgresql://ana@servidor/escritorio?host=s");
  EXPECT_EQ(banco::TBanco::SemSenha("postgresql://servidor:5432/escritorio?a=1&password=x", ""),
            "postgresql://servidor:5432/escritorio?a=1");
  EXPECT_EQ(banco::TBanco::SemSenha("/dados/ana:x@escritorio.db"), "/dados/ana:x@escritorio.db");
  EXPECT_EQ(banco::TBanco::SemSenha("eu:senha@arquivo.db"), "eu:senha@arquivo.db");
  // A password holding '@' and ':' ends at the last '@' before the host; both places at once.
  EXPECT_EQ(banco::TBanco::SemSenha("postgresql://eu:s3nh@:a@host:5432/escritorio?password=outra&sslmode=require"),
            "postgresql://eu:***@host:5432/escritorio?password=***&sslmode=require");
  try {
    TQDConnection::Abrir("postgresql://ana:s3gr3d0@/escritorio?host=/nao/existe");
    FAIL() << "conectou a um servidor que não existe";
  } catch (const EBancoDados& e) {
    EXPECT_EQ(std::string(e.what()).find("s3gr3d0"), std::string::npos) << e.what();
    EXPECT_CONTEM(std::string(e.what()), "postgresql://ana:***@/escritorio?host=/nao/existe");
  }
}
