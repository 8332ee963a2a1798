// A bash completion script for vorlik-cli, made from the program's own command tree, so it offers
// every command, option and choice the program has, and never one it lost.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace vorlik::cli {

// The script: a function that completes the command words typed so far, the options of the
// command reached, the choices of an option that has a fixed set ("--comm F" gives FTDIUSB), and
// file names where none of these fits.
std::string BashCompletion(const CLI::App& app);

// `completion bash`: prints BashCompletion of `app`, the whole program.
void AddCompletionCommand(CLI::App& app, int& exitCode);

}  // namespace vorlik::cli
