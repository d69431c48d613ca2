# Reference values for the graph engine's incomplete beta, normal quantile, F
# quantile (a second implementation beside SciPy) and the Dark2 palette.
# Run once with Rscript from the repository root; writes tests/data/graph/*.csv.
library(RColorBrewer)
out <- "tests/data/graph/"
src <- paste("# source:", R.version.string)

con <- file(paste0(out, "regincbeta_r.csv"), "w")
writeLines(c(src, "# call: pbeta(x, a, b)", "a,b,x,I"), con)
for (a in c(0.5, 1, 2.5, 5, 10, 50, 200))
  for (b in c(0.5, 1, 3, 10, 60, 150))
    for (x in c(0.001, 0.05, 0.3, 0.5, 0.7, 0.95, 0.999))
      writeLines(sprintf("%.17g,%.17g,%.17g,%.17g", a, b, x, pbeta(x, a, b)), con)
close(con)

con <- file(paste0(out, "normalinv_r.csv"), "w")
writeLines(c(src, "# call: qnorm(p)", "p,z"), con)
for (p in c(1e-300, 1e-100, 1e-20, 1e-10, 1e-5, 0.001, 0.01, 0.025, 0.05, 0.1, 0.1353, 0.2, 0.3, 0.4,
            0.49, 0.4999, 0.5, 0.5001, 0.51, 0.6, 0.7, 0.8, 0.8647, 0.9, 0.95, 0.975, 0.99, 0.999, 1 - 1e-10))
  writeLines(sprintf("%.17g,%.17g", p, qnorm(p)), con)
close(con)

con <- file(paste0(out, "finv_r.csv"), "w")
writeLines(c(src, "# call: qf(p, d1, d2, lower.tail = FALSE)", "d1,d2,p,x"), con)
for (d1 in c(1, 2, 2.5, 5, 10, 30, 120))
  for (d2 in c(1, 2, 8, 10, 20, 100, 1000))
    for (p in c(0.0005, 0.01, 0.025, 0.05, 0.5, 0.975))
      writeLines(sprintf("%.17g,%.17g,%.17g,%.17g", d1, d2, p, qf(p, d1, d2, lower.tail = FALSE)), con)
close(con)

con <- file(paste0(out, "dark2_r.csv"), "w")
writeLines(c(paste(src, "RColorBrewer", packageVersion("RColorBrewer")),
             "# call: col2rgb(brewer.pal(8, \"Dark2\"))", "k,r,g,b"), con)
m <- col2rgb(brewer.pal(8, "Dark2"))
for (k in 1:8) writeLines(sprintf("%d,%d,%d,%d", k - 1, m[1, k], m[2, k], m[3, k]), con)
close(con)
