# Reference values of the generalized linear model from R's glm().
# Run by hand from the repository root: Rscript tests/reference/glm.R
# Needs r-cran-mass (menarche).
# Writes tests/data/model/:
#   glm_data.csv  case, x, y, trials: 1 clotting (x = log(u), y = lot1),
#                 2 menarche (Age, Menarche/Total, Total), 3 discoveries on
#                 1860:1959, 4 the same on 1e6 + (1860:1959), 5 cars (speed, dist)
#   glm_r.csv     per case and model (family 0 Normal, 1 Gamma, 2 Binomial,
#                 3 Poisson; link 0 identity, 1 inverse, 2 log, 3 logit):
#                 coefficients and standard errors (summary.glm), dispersion
#                 (summary.glm; 1 for binomial and Poisson), deviance, the null
#                 deviance and G = (null deviance - deviance) / dispersion with
#                 its chi-square p on 1 degree of freedom (0 below 1e-300)
suppressMessages(library(MASS))
out <- "tests/data/model/"
num <- function(v) trimws(formatC(v, digits = 17, format = "g"))
header <- sprintf("# source: %s; MASS %s\n", R.version.string, packageVersion("MASS"))
clot <- data.frame(u = c(5, 10, 15, 20, 30, 40, 60, 80, 100), lot1 = c(118, 58, 42, 35, 27, 25, 21, 19, 18))
sets <- list(
  data.frame(x = log(clot$u), y = clot$lot1, t = 1),
  data.frame(x = menarche$Age, y = menarche$Menarche / menarche$Total, t = menarche$Total),
  data.frame(x = 1860:1959, y = as.numeric(discoveries), t = 1),
  data.frame(x = 1e6 + (1860:1959), y = as.numeric(discoveries), t = 1),
  data.frame(x = cars$speed, y = cars$dist, t = 1)
)
con <- file(paste0(out, "glm_data.csv"), "w")
cat(header, file = con)
cat("case,x,y,trials\n", file = con)
for (s in seq_along(sets)) {
  d <- sets[[s]]
  cat(paste(s, num(d$x), num(d$y), num(d$t), sep = ","), sep = "\n", file = con)
}
close(con)
models <- list(
  list(1, 1, 1, Gamma(link = "inverse")),
  list(2, 2, 3, binomial(link = "logit")),
  list(3, 3, 2, poisson(link = "log")),
  list(4, 3, 2, poisson(link = "log")),
  list(5, 0, 0, gaussian(link = "identity"))
)
con <- file(paste0(out, "glm_r.csv"), "w")
cat(header, file = con)
cat("# fit <- glm(y ~ x, family, weights = trials for binomial, control = glm.control(epsilon = 1e-12)); summary(fit)\n",
    file = con)
cat("case,family,link,slope,seslope,intercept,seintercept,phi,deviance,nulldeviance,G,p\n", file = con)
for (m in models) {
  d <- sets[[m[[1]]]]
  ctl <- glm.control(epsilon = 1e-12, maxit = 100) # converged well below the tests' tolerance
  fit <- if (m[[2]] == 2) glm(y ~ x, family = m[[4]], data = d, weights = t, control = ctl)

         else glm(y ~ x, family = m[[4]], data = d, control = ctl)
  s <- summary(fit)
  phi <- s$dispersion
  G <- (fit$null.deviance - fit$deviance) / phi
  p <- pchisq(G, 1, lower.tail = FALSE)
  if (p < 1e-300) p <- 0 # below the range the tests read
  cf <- s$coefficients
  cat(paste(m[[1]], m[[2]], m[[3]], num(cf[2, 1]), num(cf[2, 2]), num(cf[1, 1]), num(cf[1, 2]), num(phi),
            num(fit$deviance), num(fit$null.deviance), num(G), num(p), sep = ","), "\n", sep = "", file = con)
}
close(con)
