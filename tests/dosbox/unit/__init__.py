"""Tests of the DOSBox harness itself."""
