"""The package as pip installs it, imported from outside the tree."""

import subprocess
import unittest

import installed_package


@unittest.skipIf(installed_package.missing(), installed_package.missing())
class PipInstallTest(unittest.TestCase):
    def test_installed_package_carries_its_library(self):
        python, venv = installed_package.install()
        probe = subprocess.run([python, "-c", """
import os, sys, lorvex
package = os.path.dirname(lorvex.__file__)
assert package.startswith(sys.argv[1]), package
assert os.path.dirname(lorvex._native.lib._name) == package, lorvex._native.lib._name
assert os.path.exists(os.path.join(package, "py.typed"))
print(lorvex.__version__, "Việt".encode("lorvex-vni"), lorvex.extract(b"{\\\\rtf1 Vi\\\\u7879?t}"))
""", venv], cwd="/", env=installed_package.environment(), stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        self.assertEqual(probe.returncode, 0, probe.stderr.decode("utf-8", "replace"))
        self.assertRegex(probe.stdout.decode("utf-8"), r"^\d+\.\d+\.\d+ b'Vie\\xe4t' Việt\n$")


if __name__ == "__main__":
    unittest.main()
