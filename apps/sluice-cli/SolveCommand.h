#pragma once
#include <ostream>
#include <nlohmann/json.hpp>

#include "game/hints/PuzzleMeasures.h"
#include "game/hints/PuzzleSolver.h"
#include <string>
#include <vector>

// sluice-cli solve LEVEL.json [--max-states N] [--seconds S] [--threads N] [--all] [--greedy] [--measures [--label L]]
int SolveCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The command's usage lines.
const char* SolveCommandUsage();

// The JSON that solve prints for one result.
nlohmann::ordered_json SolveReport(const PuzzleSolver::Result& result);
// Adds the greedy player's fields (greedy, greedySteps, ...) to such a report.
void AddGreedyReport(const PuzzleSolver::Greedy& greedy, nlohmann::ordered_json& out);
// Adds the measures' fields (walkingShare, ..., label, givenLabel, contradicted); givenLabel -1 for none.
void AddMeasuresReport(const PuzzleMeasures::Data& measures, int givenLabel, nlohmann::ordered_json& out);
