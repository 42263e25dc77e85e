#pragma once
// Stand-in helper programs for the Qt side's tests: a shell script written into a test's
// folder, executable by its owner.
//
// Example: standInProgram(dir, "sound", "read -r line\n") gives dir/sound (its path's
// bytes, as the clock names programs), which reads one line and ends.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <string>

namespace tessaron::qt::test {

inline std::string standInProgram(const QTemporaryDir& dir, const char* name,
                                  const QByteArray& body) {
  const QString path = dir.filePath(name);
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write("#!/bin/sh\n" + body);
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return QFile::encodeName(path).toStdString();
}

}  // namespace tessaron::qt::test
