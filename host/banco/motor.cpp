#include "host/banco/motor.h"

#include <algorithm>
#include <cctype>

#include "host/banco/motorpg.h"
#include "host/banco/motorsqlite.h"

namespace banco {

bool TBanco::EhServidor(const std::string& alvo) {
  auto comeca = [&](const char* p) {
    const std::string s(p);
    if (alvo.size() < s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(alvo[i])) != s[i]) return false;
    return true;
  };
  return comeca("postgresql:") || comeca("postgres:");
}

std::string TBanco::SemSenha(const std::string& alvo, const std::string& senha) {
  if (!EhServidor(alvo)) return alvo;
  std::string r = alvo;
  // postgresql://user:password@host...: the user part ends at the first '/' or '?' after "//".
  const size_t ini = r.find("//");
  if (ini != std::string::npos) {
    const size_t fimAutoridade = r.find_first_of("/?", ini + 2);
    const size_t arroba = r.rfind('@', fimAutoridade == std::string::npos ? r.size() : fimAutoridade);
    if (arroba != std::string::npos && arroba > ini) {
      const size_t dois = r.find(':', ini + 2);
      if (dois != std::string::npos && dois < arroba)
        r.replace(dois, arroba - dois, senha.empty() ? std::string() : ":" + senha);
    }
  }
  // ...?password=...&... (libpq's parameters).
  for (size_t p = r.find('?'); p != std::string::npos && p < r.size();) {
    const size_t fim = r.find('&', p + 1);
    const size_t f = fim == std::string::npos ? r.size() : fim;
    if (r.compare(p + 1, 9, "password=") == 0) {
      if (senha.empty()) {
        r.erase(p + 1, f - p - (fim == std::string::npos ? 1 : 0));
        if (fim == std::string::npos) r.erase(p, 1);
        continue;
      }
      r.replace(p + 10, f - p - 10, senha);
    }
    p = r.find('&', p + 1);
  }
  return r;
}

TBanco::TBanco(const std::string& alvo, int modo)
    : m_(EhServidor(alvo) ? AbrirPostgreSQL(alvo) : AbrirSQLite(alvo, modo)) {}

TColuna TBanco::execAndGet(const std::string& sql) {
  TComando q(*this, sql);
  if (!q.executeStep()) throw EMotor("A consulta não devolveu nenhuma linha: " + sql.substr(0, 200), 0);
  return q.getColumn(0);
}

sqlite3* TBanco::getHandle() {
  sqlite3* h = m_->HandleSQLite();
  if (!h) throw EMotor("Operação disponível apenas num banco SQLite", 0);
  return h;
}

int TComando::exec() {
  while (c_->Passo()) {
  }
  return c_->Alteradas();
}

TColuna TComando::getColumn(const std::string& nome) const {
  for (int i = 0; i < c_->Colunas(); ++i) {
    const std::string n = c_->NomeColuna(i);
    bool igual = n.size() == nome.size();
    for (size_t k = 0; igual && k < n.size(); ++k)
      igual = std::toupper(static_cast<unsigned char>(n[k])) == std::toupper(static_cast<unsigned char>(nome[k]));
    if (igual) return TColuna(c_, i);
  }
  throw EMotor("Coluna não encontrada no resultado: " + nome, 0);
}

}  // namespace banco
