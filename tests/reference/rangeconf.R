# Confidence intervals on stratigraphic ranges (Strauss and Sadler 1989): for
# H fossiliferous horizons and confidence C, the one-end extension as a
# fraction of the observed range, q^(-1/(H - 1)) - 1 with q = 1 - C, and the
# total-range extension alpha solving
#   1 - 2 (1 + alpha)^-(H - 1) + (1 + 2 alpha)^-(H - 1) = C
# with uniroot.
#   Rscript tests/reference/rangeconf.R
# writes tests/data/stratigraphy/rangeconf_ref.txt.
out <- paste0("# rangeconf.R (", R.version.string, "): H C one-end total (uniroot, tol 1e-14)")
for (H in c(2, 3, 4, 5, 6, 8, 10, 15, 20, 30, 50, 100)) {
  for (C in c(0.8, 0.95, 0.99)) {
    one <- (1 - C)^(-1 / (H - 1)) - 1
    f <- function(a) 1 - 2 * (1 + a)^-(H - 1) + (1 + 2 * a)^-(H - 1) - C
    total <- uniroot(f, c(0, 1000), tol = 1e-14)$root
    out <- c(out, paste(H, C, formatC(one, digits = 17, format = "g"), formatC(total, digits = 17, format = "g")))
  }
}
writeLines(out, "tests/data/stratigraphy/rangeconf_ref.txt")
