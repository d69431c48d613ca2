# Reference values of the two-way ANOVA, two-way repeated-measures ANOVA and
# one-way ANCOVA windows from R.
# Run by hand from the repository root:
#   Rscript tests/reference/twoway.R
# Needs the Debian packages r-cran-car, r-cran-afex and r-cran-mass. Writes
# tests/data/univariate/:
#   twoway_data.csv   the data sets as (set, a, b, c, value) rows: a, b, c are labels
#   twoway_r.csv      the reference statistics, (set, quantity, value) rows
suppressMessages({
  library(car)
  library(afex)
  library(MASS)
})

out <- "tests/data/univariate/"
versions <- sprintf("# source: %s; car %s, afex %s, MASS %s\n", R.version.string,
                    packageVersion("car"), packageVersion("afex"), packageVersion("MASS"))
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))

data(obk.long, package = "afex")
wb <- warpbreaks
wbu <- warpbreaks[-c(1, 20, 40), ]
tg <- ToothGrowth
obk <- obk.long[order(obk.long$id, obk.long$phase, obk.long$hour), ]
ws <- whiteside
mt <- mtcars

rows <- list()
addset <- function(set, a, b, c, v) {
  rows[[length(rows) + 1]] <<- data.frame(set = set, a = as.character(a), b = as.character(b),
                                          c = as.character(c), value = num(v))
}
addset("warpbreaks", wb$wool, wb$tension, "", wb$breaks)
addset("warpbreaks_unbalanced", wbu$wool, wbu$tension, "", wbu$breaks)
addset("toothgrowth", tg$supp, tg$dose, "", tg$len)
addset("obk", obk$phase, obk$hour, obk$id, obk$value)
# ANCOVA sets: a = group, b = covariate x, value = response y.
addset("whiteside", ws$Insul, num(ws$Temp), "", ws$Gas)
addset("mtcars", mt$am, num(mt$wt), "", mt$mpg)
con <- file(paste0(out, "twoway_data.csv"), "w")
cat(versions, file = con)
cat("# data: datasets::warpbreaks (breaks; wool, tension), the same without rows 1, 20 and 40,",
    "datasets::ToothGrowth (len; supp, dose), afex::obk.long (value; phase, hour, id) ordered by id, phase, hour,",
    "MASS::whiteside (Gas per Insul, covariate Temp), datasets::mtcars (mpg per am, covariate wt)\n", file = con)
write.csv(do.call(rbind, rows), con, row.names = FALSE, quote = FALSE)
close(con)

res <- list()
put <- function(set, what, v) res[[length(res) + 1]] <<- data.frame(set = set, quantity = what, value = num(v))

fixed <- function(set, d, y, a, b) {
  s <- summary(aov(d[[y]] ~ d[[a]] * d[[b]]))[[1]]
  for (i in 1:4) put(set, paste0("ss", i), s[i, "Sum Sq"])
  for (i in 1:4) put(set, paste0("df", i), s[i, "Df"])
  for (i in 1:3) put(set, paste0("F", i), s[i, "F value"])
  for (i in 1:3) put(set, paste0("p", i), s[i, "Pr(>F)"])
  s
}
s <- fixed("warpbreaks", wb, "breaks", "wool", "tension")
# Random effects: A and B on the interaction mean square; variance components.
ms <- s[, "Mean Sq"]; df <- s[, "Df"]; n <- 9; r <- 2; cc <- 3
put("warpbreaks", "randomF1", ms[1] / ms[3]); put("warpbreaks", "randomp1", pf(ms[1] / ms[3], df[1], df[3], lower.tail = FALSE))
put("warpbreaks", "randomF2", ms[2] / ms[3]); put("warpbreaks", "randomp2", pf(ms[2] / ms[3], df[2], df[3], lower.tail = FALSE))
vab <- (ms[3] - ms[4]) / n
put("warpbreaks", "varA", (ms[1] - ms[4] - n * vab) / (cc * n))
put("warpbreaks", "varB", (ms[2] - ms[4] - n * vab) / (r * n))
put("warpbreaks", "varAB", vab)
put("warpbreaks", "varE", ms[4])
# Nested: tension within wool.
sn <- summary(aov(breaks ~ wool / tension, data = wb))[[1]]
put("warpbreaks", "nestedssB", sn[2, "Sum Sq"]); put("warpbreaks", "nesteddfB", sn[2, "Df"])
put("warpbreaks", "nestedFB", sn[2, "F value"]); put("warpbreaks", "nestedpB", sn[2, "Pr(>F)"])
put("warpbreaks", "nestedrandomFA", sn[1, "Mean Sq"] / sn[2, "Mean Sq"])
put("warpbreaks", "nestedrandompA", pf(sn[1, "Mean Sq"] / sn[2, "Mean Sq"], sn[1, "Df"], sn[2, "Df"], lower.tail = FALSE))
# Tukey between the tension levels.
tk <- TukeyHSD(aov(breaks ~ wool * tension, data = wb), "tension")$tension
for (i in seq_len(nrow(tk))) put("warpbreaks", paste0("tukeyB_", rownames(tk)[i]), tk[i, "p adj"])

invisible(fixed("toothgrowth", transform(tg, dose = factor(dose)), "len", "supp", "dose"))

# Unbalanced: type II with sum contrasts.
op <- options(contrasts = c("contr.sum", "contr.poly"))
a2 <- Anova(lm(breaks ~ wool * tension, data = wbu), type = 2)
options(op)
for (i in 1:3) {
  put("warpbreaks_unbalanced", paste0("ss", i), a2[i, "Sum Sq"])
  put("warpbreaks_unbalanced", paste0("F", i), a2[i, "F value"])
  put("warpbreaks_unbalanced", paste0("p", i), a2[i, "Pr(>F)"])
}
put("warpbreaks_unbalanced", "ss4", a2[4, "Sum Sq"]); put("warpbreaks_unbalanced", "df4", a2[4, "Df"])

# Two-way repeated measures: phase and hour within id.
obk$id <- factor(obk$id)
rm <- summary(aov(value ~ phase * hour + Error(id / (phase * hour)), data = obk))
strata <- list(c("Error: id:phase", "phase"), c("Error: id:hour", "hour"), c("Error: id:phase:hour", "phase:hour"))
for (k in 1:3) {
  t <- rm[[strata[[k]][1]]][[1]]
  rn <- trimws(rownames(t))
  i <- which(rn == strata[[k]][2]); e <- which(rn == "Residuals")
  put("obk", paste0("ss", k), t[i, "Sum Sq"]); put("obk", paste0("df", k), t[i, "Df"])
  put("obk", paste0("F", k), t[i, "F value"]); put("obk", paste0("p", k), t[i, "Pr(>F)"])
  put("obk", paste0("sserr", k), t[e, "Sum Sq"]); put("obk", paste0("dferr", k), t[e, "Df"])
}

ancova <- function(set, d, y, x, g) {
  d[[g]] <- factor(d[[g]], levels = unique(d[[g]]))
  f1 <- as.formula(paste(y, "~", x, "+", g)); f2 <- as.formula(paste(y, "~", x, "*", g))
  a <- Anova(lm(f1, data = d), type = 2)
  put(set, "ssMeans", a[g, "Sum Sq"]); put(set, "F", a[g, "F value"]); put(set, "p", a[g, "Pr(>F)"])
  put(set, "ssError", a["Residuals", "Sum Sq"]); put(set, "dfError", a["Residuals", "Df"])
  cmp <- anova(lm(f1, data = d), lm(f2, data = d))
  put(set, "slopeF", cmp[2, "F"]); put(set, "slopep", cmp[2, "Pr(>F)"]); put(set, "slopedf2", cmp[2, "Res.Df"])
  bw <- coef(lm(f1, data = d))[[x]]
  lev <- levels(d[[g]])
  for (k in seq_along(lev)) {
    s <- d[d[[g]] == lev[k], ]
    put(set, paste0("mean", k), mean(s[[y]]))
    put(set, paste0("adjmean", k), mean(s[[y]]) - bw * (mean(s[[x]]) - mean(d[[x]])))
    put(set, paste0("slope", k), coef(lm(s[[y]] ~ s[[x]]))[[2]])
  }
}
ancova("whiteside", ws, "Gas", "Temp", "Insul")
ancova("mtcars", mt, "mpg", "wt", "am")

con <- file(paste0(out, "twoway_r.csv"), "w")
cat(versions, file = con)
write.csv(do.call(rbind, res), con, row.names = FALSE, quote = FALSE)
close(con)
