#pragma once

#include "cli/Command.h"

// The commands of vx9dico-tool, one file each (cli/<Name>Command.cpp);
// commands() lists them.
namespace vx9::cli {

const Command &dumpCommand();
const Command &resaveCommand();
const Command &refdataCommand();
const Command &csvCommand();
const Command &composeCommand();
const Command &recuperaCommand();
const Command &companionCommand();
const Command &printCommand();
const Command &controllaCommand();

} // namespace vx9::cli
