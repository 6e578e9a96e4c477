#!/usr/bin/python3
# Reference points for bench_decision_tree, on the table it leaves in /tmp
# (run it first): scikit-learn's DecisionTreeClassifier (depth 8) and
# RandomForestClassifier (50 trees) on the one-hot encoded attributes.
import time

import numpy as np
from sklearn.ensemble import RandomForestClassifier
from sklearn.preprocessing import OneHotEncoder
from sklearn.tree import DecisionTreeClassifier

rows = np.loadtxt("/tmp/bench_decision_tree.csv", dtype=str, delimiter=",", skiprows=1)
y = rows[:, 0]
X = OneHotEncoder().fit_transform(rows[:, 1:])

for name, model in [("DecisionTreeClassifier, depth 8", DecisionTreeClassifier(max_depth=8, random_state=0)),
                    ("RandomForestClassifier, 50 trees", RandomForestClassifier(n_estimators=50, max_depth=8,
                                                                                n_jobs=1, random_state=0))]:
    times = []
    for _ in range(5):
        start = time.perf_counter()
        model.fit(X, y)
        times.append(time.perf_counter() - start)
    print("%s: %.1f ms (best of 5)" % (name, min(times) * 1000))
