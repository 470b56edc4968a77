import java.util.Random;

// Prints, for each seed given, the seed and the first draws of java.util.Random.nextInt().
// Usage: java RandVectors count seed...
public final class RandVectors {
    public static void main(String[] args) {
        int count = Integer.parseInt(args[0]);
        for (int a = 1; a < args.length; ++a) {
            long seed = Long.parseLong(args[a]);
            Random random = new Random(seed);
            StringBuilder line = new StringBuilder();
            line.append(seed);
            for (int i = 0; i < count; ++i) {
                line.append(' ').append(random.nextInt());
            }
            System.out.println(line);
        }
    }
}
