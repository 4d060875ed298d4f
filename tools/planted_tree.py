"""A small tree planted for a tree check's own test, and the check run over it."""
import os
import subprocess
import sys


class PlantedTree:
    """For a test case that sets self.root and self.allow; CHECK is the
    check's script, ALLOW_HEADER the first line of its allow list."""
    CHECK = ""
    ALLOW_HEADER = ""

    def plant(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)

    # The allow list holds these rows; the check's exit code and its output.
    def run_check(self, allow_rows, *extra):
        with open(self.allow, "w", encoding="utf-8") as out:
            out.write(self.ALLOW_HEADER + "\n" + "".join(row + "\n" for row in allow_rows))
        result = subprocess.run([sys.executable, self.CHECK, "--root", self.root, "--allow", self.allow, *extra],
                                capture_output=True, text=True, check=False)
        return result.returncode, result.stdout
