// `--json`: a command's result as one JSON document on stdout, for scripts. Every document starts
// with "version" (of this layout, docs/json.md) and "command"; numbers are numbers, and values the
// text output shows in hexadecimal come also as that text. A command that fails without a document
// prints {"version", "command", "error": {"exitStatus", "result", "message"}} instead, its usual
// messages still on stderr and its exit status unchanged.
#pragma once

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace vorlik::cli {

using Json = nlohmann::ordered_json;

inline constexpr int kJsonVersion = 1;

// Adds --json to `command`; `on` tells the command to print its document.
void AddJsonFlag(CLI::App& command, bool& on);

// {"version": kJsonVersion, "command": "reg read"}, to be filled by the command.
Json JsonDocument();

// Prints the document on stdout, one line; returns `exitCode`.
int PrintJson(const Json& document, int exitCode);

// The device result a failure was reported with (DeviceSession::Check), for the error document.
void NoteFailedResult(int32_t result);

// At the end of the run: the error document when --json was given and the command failed without
// printing its document. Returns `exitCode`.
int FinishJson(int exitCode);

}  // namespace vorlik::cli
