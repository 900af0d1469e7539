#pragma once
// The front end's program body: the dispatcher, the dictionary "Kelvaro", then either the
// development without a window ("simple") or the window shown until it closes. Returns
// the exit code: 0, or 1 when a development or the JPEG failed in a way the caller cannot
// see otherwise. SIGTERM, SIGINT and SIGHUP close the window without writing (exit code 0).

#include <QStringList>

#include <memory>

#include "rawfront/command_line.h"
#include "rawfront/kelvaro_prompts.h"

namespace quintaro {

class TranslationDictionary;

// Develops run 1 alone at full size, removes the purple glow and writes the JPEG; errors
// go to standard error. Returns the exit code.
int SimpleDevelop(const TKelvaroCommandLine& commandLine, TranslationDictionary& dictionary);

// `arguments` without the program's name; a QApplication must exist.
int RunKelvaroProgram(const QStringList& arguments, std::shared_ptr<TKelvaroPrompts> prompts = nullptr);

}  // namespace quintaro
