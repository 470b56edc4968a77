import java.util.Random;

// Prints, for each seed, the seed and java.util.Random(seed).nextInt(bound) for every bound in turn.
// Usage: java BattleDraws rounds bound,bound,... seed...
public final class BattleDraws {
    public static void main(String[] args) {
        int rounds = Integer.parseInt(args[0]);
        String[] parts = args[1].split(",");
        int[] bounds = new int[parts.length];
        for (int i = 0; i < parts.length; ++i) bounds[i] = Integer.parseInt(parts[i]);
        for (int a = 2; a < args.length; ++a) {
            long seed = Long.parseLong(args[a]);
            Random random = new Random(seed);
            StringBuilder line = new StringBuilder();
            line.append(seed);
            for (int r = 0; r < rounds; ++r)
                for (int b : bounds) line.append(' ').append(random.nextInt(b));
            System.out.println(line);
        }
    }
}
