# Reference values for the sheet's Transform commands: ranks with ties and the
# residuals of a straight-line fit.
# Run by hand from the repository root: Rscript tests/reference/sheet_transforms.R
# Needs the Debian package r-base-core (its datasets package).

out <- "tests/data/shell"
ver <- R.version.string
num <- function(x) sprintf("%.17g", x)

source("tests/reference/common.R")

write_table("ranks_warpbreaks.csv", 'rank(warpbreaks$breaks, ties.method = "average")',
            data.frame(breaks = warpbreaks$breaks, rank = rank(warpbreaks$breaks, ties.method = "average")))

fit <- lm(dist ~ speed, data = cars)
write_table("detrend_cars.csv", "residuals(lm(dist ~ speed, data = cars))",
            data.frame(speed = cars$speed, dist = cars$dist, residual = unname(residuals(fit))))
