#pragma once

// The paper the estimator sets in the printer before a report.
enum class PaperSize { B4Portrait, A4Landscape };
